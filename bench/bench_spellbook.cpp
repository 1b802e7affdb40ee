// One keystroke in the spellbook's search: every spell of the Library (the SRD
// spells and 1,000 homebrew spells) filtered for a wizard. The rows are built
// once, as the screen builds them once per hero or Library change.
#include "bench/bench_library.h"
#include "engine/spellbook.h"
#include "engine/text/collate.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace vm;

namespace {

const Library& libraryWithHomebrew() {
    static const Library lib = [] {
        Library l = fullLibrary();
        for (int i = 0; i < 1000; ++i)
            l.of(TemplateKind::Spell)
                .put(makeTemplate(TemplateKind::Spell,
                                  Json{{"id", "hb-spell-" + std::to_string(i)},
                                       {"name", (i % 3 ? "Тёмный огонёк " : "Искра ") + std::to_string(i)},
                                       {"level", i % 10},
                                       {"school", i % 2 ? "evocation" : "necromancy"},
                                       {"classes", {"wizard", "sorcerer"}},
                                       {"source", "хоумбрю"},
                                       {"tags", {"урон"}}}));
        return l;
    }();
    return lib;
}

Character wizard() {
    return characterFromJson(Json{{"id", "w"},
                                  {"name", "Маг"},
                                  {"race", "human"},
                                  {"classes", {{{"ref", "wizard"}, {"level", 9}}}},
                                  {"abilities", {{"str", 8}, {"dex", 14}, {"con", 12}, {"int", 18}, {"wis", 10}, {"cha", 10}}},
                                  {"choices", {{"knownSpells", {"fire-bolt", "fireball"}}}},
                                  {"state", {{"hp", 50}, {"conditions", Json::array()}}}});
}

void BM_SpellbookKeystroke(benchmark::State& state) {
    const Library& lib = libraryWithHomebrew();
    const std::vector<SpellbookRow> rows = spellbookRows(wizard(), lib);
    if (rows.size() < 1300) state.SkipWithError("the Library lost its spells");
    SpellFilter filter;
    filter.scope = "all";
    const char* queries[] = {"о", "ог", "огн", "огне", "Огнен"};
    std::size_t q = 0, shown = 0;
    for (auto _ : state) {
        filter.search = queries[q++ % std::size(queries)];
        const auto ids = filterSpells(rows, filter);
        shown += ids.size();
        benchmark::DoNotOptimize(ids.data());
    }
    state.counters["spells"] = static_cast<double>(rows.size());
    benchmark::DoNotOptimize(shown);
}
BENCHMARK(BM_SpellbookKeystroke)->Unit(benchmark::kMicrosecond);

// Building the rows (statuses, search forms, the Russian sort): once per hero or
// Library change.
void BM_SpellbookRows(benchmark::State& state) {
    const Library& lib = libraryWithHomebrew();
    const Character hero = wizard();
    for (auto _ : state) benchmark::DoNotOptimize(spellbookRows(hero, lib));
}
BENCHMARK(BM_SpellbookRows)->Unit(benchmark::kMillisecond);

}  // namespace
