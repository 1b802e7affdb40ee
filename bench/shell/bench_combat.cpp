// One damage on the combat sheet of a level-20 multiclass hero: the patch stored
// (stores in memory), the hub's row and the combat view-model recomputed (sheet,
// attacks, resources, "what I can do"). Each iteration is one damage and one
// healing, so the hero stays the same; the time per damage is half of it.
#include "core/appstate.h"
#include "core/character.h"
#include "core/settings.h"
#include "bench/bench_hero.h"
#include "shell/app.h"
#include "shell/screens/combat/combatviewmodel.h"

#include <benchmark/benchmark.h>

using vm::Json;

namespace {

// The sheet benchmark's hero with built-in feats, spells to list, concentration
// and a condition, so every card of the sheet has rows.
vm::Character benchHero() {
    Json hero = benchHeroJson();
    hero["choices"]["feats"] = {"grappler"};
    hero["choices"].erase("featAbilities");
    hero["choices"]["knownSpells"] = {"eldritch-blast", "fire-bolt", "shield", "misty-step", "fireball",
                                      "counterspell", "hunger-of-hadar", "magic-missile"};
    hero["choices"]["preparedSpells"] = {"bless", "cure-wounds", "healing-word", "aid"};
    hero["state"] = Json{{"hp", 100}, {"concentration", "bless"}, {"conditions", Json::array({"poisoned"})}};
    return vm::characterFromJson(hero);
}

void BM_CombatDamageLevel20Multiclass(benchmark::State& state) {
    vm::MemorySettingsBackend settings;
    vm::ui::App app(vm::ui::App::Options{std::string(), &settings, false});
    app.bootNow();
    app.state()->upsert(benchHero());
    vm::ui::CombatViewModel model(&app);
    model.setHeroId(QStringLiteral("bench"));
    if (model.actions()->count() < 10 || model.attacks()->count() < 2) state.SkipWithError("the hero lost its rows");
    for (auto _ : state) {
        model.damageBy(1);
        model.healBy(1);
    }
    state.counters["per_damage"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * 2, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CombatDamageLevel20Multiclass)->Unit(benchmark::kMicrosecond);

}  // namespace
