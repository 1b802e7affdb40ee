// One keystroke in the spellbook screen's search, as the screen sees it: the
// view-model filters the rows it built for the hero and refills its list model
// (the SRD spells plus 1,000 homebrew spells stored in the app).
#include "core/appstate.h"
#include "core/settings.h"
#include "shell/app.h"
#include "shell/screens/spellbook/spellbookviewmodel.h"

#include <benchmark/benchmark.h>

#include <string>

using vm::Json;

namespace {

void BM_SpellbookScreenKeystroke(benchmark::State& state) {
    vm::MemorySettingsBackend settings;
    vm::ui::App app(vm::ui::App::Options{std::string(), &settings, false});
    app.bootNow();
    std::vector<Json> homebrew;
    for (int i = 0; i < 1000; ++i)
        homebrew.push_back(Json{{"id", "hb-spell-" + std::to_string(i)},
                                {"name", (i % 3 ? "Тёмный огонёк " : "Искра ") + std::to_string(i)},
                                {"level", i % 10},
                                {"school", "evocation"},
                                {"classes", {"druid"}},
                                {"source", "хоумбрю"}});
    app.state()->saveTemplatesAndReload(vm::TemplateKind::Spell, homebrew);
    vm::ui::SpellbookViewModel model(&app);
    model.setHeroId(QStringLiteral("thorn"));
    model.setScope(QStringLiteral("all"));
    if (model.spells()->count() < 1300) state.SkipWithError("the Library lost its spells");
    const QString queries[] = {QStringLiteral("о"), QStringLiteral("ог"), QStringLiteral("огн"), QStringLiteral("огне"),
                               QStringLiteral("огн"), QStringLiteral("ог"), QStringLiteral("о"), QString()};
    std::size_t q = 0;
    for (auto _ : state) model.setSearch(queries[q++ % std::size(queries)]);
    state.counters["spells"] = model.spells()->count();
}
BENCHMARK(BM_SpellbookScreenKeystroke)->Unit(benchmark::kMillisecond);

}  // namespace
