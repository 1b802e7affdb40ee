// computeSheet of a level-20 multiclass hero carrying ten items and three feats,
// one of them with formula modifiers, against the built-in Library.
#include "core/character.h"
#include "core/samples.h"
#include "bench/bench_hero.h"
#include "engine/data/builtin.h"
#include "engine/sheet.h"
#include "engine/spellcasting.h"

#include <benchmark/benchmark.h>

using vm::Json;

namespace {

vm::Library benchLibrary() {
    // A copy, so the records put in below stay out of the shared index that builtinIndex()
    // returns.
    vm::Library lib = vm::builtinIndex();
    auto put = [&](vm::TemplateKind kind, const Json& record) { lib.of(kind).put(vm::makeTemplate(kind, record)); };
    for (const auto& item : vm::sampleHomebrewItems()) put(vm::TemplateKind::Item, item);
    // A modifier's value may be a number or a formula text: this one is "2 * level", while the
    // next feat gives initiative a plain 5 and perception "prof".
    put(vm::TemplateKind::Feat,
        Json{{"id", "hb-feat-tough"}, {"name", "Крепыш"}, {"text", ""},
             {"modifiers", Json::array({Json{{"target", Json{{"kind", "hpMax"}}}, {"value", "2 * level"}}})}});
    put(vm::TemplateKind::Feat,
        Json{{"id", "hb-feat-alert"}, {"name", "Бдительный"}, {"text", ""},
             {"modifiers", Json::array({Json{{"target", Json{{"kind", "initiative"}}}, {"value", 5}},
                                        Json{{"target", Json{{"kind", "skill"}, {"skill", "perception"}}}, {"value", "prof"}}})}});
    // The hero's featAbilities in bench_hero.h picks con, one of the two options here, so a change
    // to this list has to keep the two in step.
    put(vm::TemplateKind::Feat,
        Json{{"id", "hb-feat-resilient"}, {"name", "Стойкий"}, {"text", ""},
             {"abilityChoice", Json{{"options", {"con", "wis"}}, {"amount", 1}}}, {"saveProfFromChoice", true}});
    return lib;
}

vm::Character benchHero() { return vm::characterFromJson(benchHeroJson()); }

void BM_ComputeSheetLevel20Multiclass(benchmark::State& state) {
    // Library and hero are made before the loop, so the time covers only computing the sheet and
    // freeing it.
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
        // computeAttacks takes the finished sheet, so this comes first; computeDefenses needs only
        // the hero and the Library. The extra time over BM_ComputeSheetLevel20Multiclass is the
        // cost of those two calls.
        vm::Sheet s = vm::computeSheet(hero, lib);
        auto attacks = vm::computeAttacks(hero, s, lib);
        auto defenses = vm::computeDefenses(hero, lib);
        benchmark::DoNotOptimize(attacks);
        benchmark::DoNotOptimize(defenses);
    }
}
BENCHMARK(BM_ComputeSheetWithAttacksAndDefenses);

}  // namespace
