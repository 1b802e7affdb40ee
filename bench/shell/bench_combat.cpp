// One damage on the combat sheet of a level-20 multiclass hero: the patch stored
// (stores in memory), the hub's row and the combat view-model recomputed (sheet,
// attacks, resources, "what I can do"). Each iteration is one damage and one
// healing, so the hero stays the same; the time per damage is half of it.
#include "core/appstate.h"
#include "core/character.h"
#include "core/settings.h"
#include "shell/app.h"
#include "shell/screens/combat/combatviewmodel.h"

#include <benchmark/benchmark.h>

using vm::Json;

namespace {

vm::Character benchHero() {
    auto inv = [](const char* ref, bool equipped, bool attuned = false) {
        return Json{{"ref", ref}, {"equipped", equipped}, {"attuned", attuned}};
    };
    return vm::characterFromJson(Json{
        {"id", "bench"},
        {"name", "Многоликий"},
        {"race", "dwarf-mountain"},
        {"classes", Json::array({Json{{"ref", "paladin"}, {"level", 6}}, Json{{"ref", "warlock"}, {"level", 5}},
                                 Json{{"ref", "sorcerer"}, {"level", 6}}, Json{{"ref", "fighter"}, {"level", 3}}})},
        {"abilities", Json{{"str", 16}, {"dex", 12}, {"con", 14}, {"int", 8}, {"wis", 10}, {"cha", 17}}},
        {"choices", Json{{"skills", {"athletics", "intimidation", "persuasion", "arcana"}},
                         {"background", "soldier"},
                         {"invocations", {"agonizing-blast", "devils-sight"}},
                         {"feats", {"grappler"}},
                         {"knownSpells", {"eldritch-blast", "fire-bolt", "shield", "misty-step", "fireball", "counterspell",
                                          "hunger-of-hadar", "magic-missile"}},
                         {"preparedSpells", {"bless", "cure-wounds", "healing-word", "aid"}}}},
        {"inventory", Json::array({inv("chain-mail", true), inv("shield", true), inv("longsword", true),
                                   inv("dagger", true), inv("ring-of-protection", true, true),
                                   inv("cloak-of-protection", true, true), inv("rapier", false)})},
        {"state", Json{{"hp", 100}, {"concentration", "bless"}, {"conditions", Json::array({"poisoned"})}}}});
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
