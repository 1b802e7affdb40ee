// computeSheet of a level-20 multiclass hero carrying ten items and three feats,
// one of them with formula modifiers, against the built-in Library.
#include "core/character.h"
#include "core/samples.h"
#include "engine/data/builtin.h"
#include "engine/sheet.h"
#include "engine/spellcasting.h"

#include <benchmark/benchmark.h>

using vm::Json;

namespace {

vm::Library benchLibrary() {
    vm::Library lib = vm::builtinIndex();
    auto put = [&](vm::TemplateKind kind, const Json& record) { lib.of(kind).put(vm::makeTemplate(kind, record)); };
    for (const auto& item : vm::sampleHomebrewItems()) put(vm::TemplateKind::Item, item);
    put(vm::TemplateKind::Feat,
        Json{{"id", "hb-feat-tough"}, {"name", "Крепыш"}, {"text", ""},
             {"modifiers", Json::array({Json{{"target", Json{{"kind", "hpMax"}}}, {"value", "2 * level"}}})}});
    put(vm::TemplateKind::Feat,
        Json{{"id", "hb-feat-alert"}, {"name", "Бдительный"}, {"text", ""},
             {"modifiers", Json::array({Json{{"target", Json{{"kind", "initiative"}}}, {"value", 5}},
                                        Json{{"target", Json{{"kind", "skill"}, {"skill", "perception"}}}, {"value", "prof"}}})}});
    put(vm::TemplateKind::Feat,
        Json{{"id", "hb-feat-resilient"}, {"name", "Стойкий"}, {"text", ""},
             {"abilityChoice", Json{{"options", {"con", "wis"}}, {"amount", 1}}}, {"saveProfFromChoice", true}});
    return lib;
}

vm::Character benchHero() {
    auto inv = [](const char* ref, bool equipped, bool attuned = false, int qty = 1) {
        Json e{{"ref", ref}, {"equipped", equipped}, {"attuned", attuned}};
        if (qty > 1) e["qty"] = qty;
        return e;
    };
    return vm::characterFromJson(Json{
        {"id", "bench"},
        {"name", "Многоликий"},
        {"race", "dwarf-mountain"},
        {"classes", Json::array({Json{{"ref", "paladin"}, {"level", 6}}, Json{{"ref", "warlock"}, {"level", 5}},
                                 Json{{"ref", "sorcerer"}, {"level", 6}}, Json{{"ref", "fighter"}, {"level", 3}}})},
        {"abilities", Json{{"str", 16}, {"dex", 12}, {"con", 14}, {"int", 8}, {"wis", 10}, {"cha", 17}}},
        {"choices", Json{{"skills", {"athletics", "intimidation", "persuasion", "arcana"}},
                         {"expertise", {"athletics"}},
                         {"background", "soldier"},
                         {"invocations", {"agonizing-blast", "devils-sight"}},
                         {"feats", {"hb-feat-tough", "hb-feat-alert", "hb-feat-resilient"}},
                         {"featAbilities", Json{{"hb-feat-resilient", "con"}}}}},
        {"inventory", Json::array({inv("chain-mail", true), inv("shield", true), inv("longsword", true),
                                   inv("dagger", true, false, 2), inv("ring-of-protection", true, true),
                                   inv("cloak-of-protection", true, true), inv("amulet-of-health", true, true),
                                   inv("rod-of-the-pact", true, false), inv("potion-of-healing", false, false, 3),
                                   inv("rapier", false)})},
        {"state", Json{{"hp", 100}, {"conditions", Json::array()}}}});
}

void BM_ComputeSheetLevel20Multiclass(benchmark::State& state) {
    const vm::Library lib = benchLibrary();
    const vm::Character hero = benchHero();
    for (auto _ : state) {
        vm::Sheet s = vm::computeSheet(hero, lib);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_ComputeSheetLevel20Multiclass);

void BM_ComputeSheetWithAttacksAndDefenses(benchmark::State& state) {
    const vm::Library lib = benchLibrary();
    const vm::Character hero = benchHero();
    for (auto _ : state) {
        vm::Sheet s = vm::computeSheet(hero, lib);
        auto attacks = vm::computeAttacks(hero, s, lib);
        auto defenses = vm::computeDefenses(hero, lib);
        benchmark::DoNotOptimize(attacks);
        benchmark::DoNotOptimize(defenses);
    }
}
BENCHMARK(BM_ComputeSheetWithAttacksAndDefenses);

}  // namespace
