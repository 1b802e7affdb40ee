#pragma once
// UTF-8 text from the engine and the core as Qt text.
#include <QString>

#include <string_view>

namespace vm::ui {

inline QString qstr(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace vm::ui
