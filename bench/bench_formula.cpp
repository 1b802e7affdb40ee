// Parsing and evaluating the formulas templates use most.
#include "engine/formula.h"

#include <benchmark/benchmark.h>

namespace {

// The values that every formula here is read against, except the one in BM_ContextAndEvaluate. The
// static map is filled on the first call and handed out by reference, so later rounds don't pay
// for building it.
const vm::FormulaContext& context() {
    static const vm::FormulaContext ctx{{"level", 5}, {"prof", 3}, {"str", 0},  {"dex", 2},
                                        {"con", 1},   {"int", -1}, {"wis", 3},  {"cha", -1}};
    return ctx;
}

void BM_ParseFormula(benchmark::State& state, const char* text) {
    for (auto _ : state) {
        vm::DiceValue v = vm::parseFormula(text, context());
        benchmark::DoNotOptimize(v);
    }
}

void BM_EvaluateFormula(benchmark::State& state, const char* text) {
    for (auto _ : state) {
        double v = vm::evaluateFormula(text, context());
        benchmark::DoNotOptimize(v);
    }
}

// Building the context is part of every sheet computation too.
void BM_ContextAndEvaluate(benchmark::State& state) {
    for (auto _ : state) {
        // Declared inside the loop, so each round pays for filling and freeing the map as well as
        // for the formula.
        vm::FormulaContext ctx{{"level", 5}, {"prof", 3}, {"str", 0},  {"dex", 2},
                               {"con", 1},   {"int", -1}, {"wis", 3},  {"cha", -1}};
        double v = vm::evaluateFormula("wis + level", ctx);
        benchmark::DoNotOptimize(v);
    }
}

}  // namespace

BENCHMARK_CAPTURE(BM_ParseFormula, wis_plus_level, "wis + level");
BENCHMARK_CAPTURE(BM_ParseFormula, max_1_cha, "max(1, cha)");
BENCHMARK_CAPTURE(BM_ParseFormula, two_d8_plus_level, "2 * 1d8 + level");
BENCHMARK_CAPTURE(BM_EvaluateFormula, wis_plus_level, "wis + level");
// cha is -1 in context(), so this formula lands on the constant 1, while wis + level gives 3 + 5 =
// 8.
BENCHMARK_CAPTURE(BM_EvaluateFormula, max_1_cha, "max(1, cha)");
BENCHMARK(BM_ContextAndEvaluate);
