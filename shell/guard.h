#pragma once
// Every call from QML into a view-model runs through `guarded`: an exception that
// escapes the engine (a rule that met data it did not expect) must never unwind
// through Qt's event loop and the QML engine, which are not built for it and abort
// the program with the player's unsaved view state. It becomes the error screen
// instead, with a developer log line; what the stores hold is what was written
// before the failure (every hero write is whole, so nothing is half-written).
#include <QString>

#include <exception>
#include <type_traits>
#include <utility>

namespace vm::ui {

// Logs "[ui] исключение в {where}: {what}" and raises the error screen of the app
// the view-models run under (App::instance()); without one it only logs.
void reportUnexpected(const char* where, const char* what);

template <class F>
auto guarded(const char* where, F&& f) -> std::invoke_result_t<F&> {
    using R = std::invoke_result_t<F&>;
    try {
        return f();
    } catch (const std::exception& e) {
        reportUnexpected(where, e.what());
    } catch (...) {
        reportUnexpected(where, "неизвестное исключение");
    }
    if constexpr (!std::is_void_v<R>) return R{};
}

}  // namespace vm::ui
