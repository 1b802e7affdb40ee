// A 1 MB paste of shapes that make pattern-based readers slow (long runs of blanks,
// brackets, book codes, separators, one endless line, only line breaks), read by
// every text reader, the paste splitter and the link scanner in turn. Each must stay
// linear: the whole round for one shape well under a second.
#include "engine/data/builtin.h"
#include "engine/import/readers.h"
#include "engine/links.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

using namespace vm;

namespace {

constexpr std::size_t kSize = 1 << 20;

std::string repeatTo(std::string_view piece, std::string_view head = {}, std::string_view tail = {}) {
    std::string s(head);
    while (s.size() + piece.size() + tail.size() <= kSize) s += piece;
    s += tail;
    return s;
}

struct Shape {
    const char* name;
    std::function<std::string()> make;
};

const Shape kShapes[] = {
    {"name_spaces_letter", [] { return repeatTo(" ", "Имя", "б"); }},
    {"checkboxes", [] { return repeatTo("[x] "); }},
    {"open_brackets", [] { return repeatTo("["); }},
    {"book_codes", [] { return repeatTo(" PHB", "Щит"); }},
    {"codes_and_commas", [] { return repeatTo(", XGE2", "Щит", " б"); }},
    {"capitals_and_digits", [] { return repeatTo("AB1 ", "Щит", "ABCDE"); }},
    {"tail_marks", [] { return repeatTo(" :•·⋮.", "Щит", "б"); }},
    {"one_long_line", [] { return repeatTo("слово, ещё слово; "); }},
    {"line_breaks", [] { return repeatTo("\n"); }},
    {"titled_lines", [] { return repeatTo("Огненный шар [Fireball] PHB\n"); }},
    {"field_lines", [] { return repeatTo("Время накладывания: 1 действие\nКлассы: маг, жрец\n"); }},
    {"dashes", [] { return repeatTo("-"); }},
    {"dice", [] { return repeatTo("2к6 + 3 "); }},
};

void BM_ReadHostilePaste(benchmark::State& state, const Shape& shape) {
    const std::string text = shape.make();
    static const LinkIndex links = buildLinkIndex(builtinIndex());
    for (auto _ : state) {
        for (const char* kind : {"spell", "item", "creature", "feat", "invocation", "condition", "race", "class",
                                 "background"})
            benchmark::DoNotOptimize(textReaderFor(kind)(text));
        benchmark::DoNotOptimize(splitImportText(text));
        benchmark::DoNotOptimize(linkText(text, links));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

const bool kRegistered = [] {
    for (const Shape& s : kShapes)
        benchmark::RegisterBenchmark((std::string("BM_ReadHostilePaste/") + s.name).c_str(), BM_ReadHostilePaste, s)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
    return true;
}();

}  // namespace
