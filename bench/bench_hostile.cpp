// A 1 MB paste of shapes that make pattern-based readers slow (long runs of blanks,
// brackets, book codes, separators, one endless line, only line breaks), read by
// each text reader, the paste splitter and the link scanner. Each must stay linear:
// a 1 MB paste of any shape well under a second for any one of them.
#include "engine/data/builtin.h"
#include "engine/import/readers.h"
#include "engine/links.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

using namespace vm;

namespace {

constexpr std::size_t kSize = 1 << 20;

// Writes head, then as many whole copies of piece as leave room for tail, so the text ends at or
// just under kSize bytes and no multi-byte letter is cut. In UTF-8 the head "Имя" takes 6 bytes
// and the tail "б" 2, which leaves room for 1,048,568 blanks. piece must not be empty, or the loop
// would never end.
std::string repeatTo(std::string_view piece, std::string_view head = {}, std::string_view tail = {}) {
    std::string s(head);
    while (s.size() + piece.size() + tail.size() <= kSize) s += piece;
    s += tail;
    return s;
}

struct Shape {
    const char* name;
    // A function rather than a stored text, so the megabyte exists only while its benchmark runs.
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

struct Reader {
    const char* name;
    // The readers return different types, so each lambda uses up its own result and the table can
    // hold them all under one signature.
    std::function<void(const std::string&)> read;
};

const Reader kReaders[] = {
    {"spell", [](const std::string& t) { benchmark::DoNotOptimize(readSpellText(t)); }},
    {"item", [](const std::string& t) { benchmark::DoNotOptimize(readItemText(t)); }},
    {"creature", [](const std::string& t) { benchmark::DoNotOptimize(readCreatureText(t)); }},
    {"feat", [](const std::string& t) { benchmark::DoNotOptimize(readFeatText(t)); }},
    {"invocation", [](const std::string& t) { benchmark::DoNotOptimize(readInvocationText(t)); }},
    {"condition", [](const std::string& t) { benchmark::DoNotOptimize(readConditionText(t)); }},
    {"race", [](const std::string& t) { benchmark::DoNotOptimize(readRaceText(t)); }},
    {"class", [](const std::string& t) { benchmark::DoNotOptimize(readClassText(t)); }},
    {"background", [](const std::string& t) { benchmark::DoNotOptimize(readBackgroundText(t)); }},
    {"split", [](const std::string& t) { benchmark::DoNotOptimize(splitImportText(t)); }},
    {"links", [](const std::string& t) {
         // Built on the first call, inside the timed read, and then kept. Only the first
         // repetition of the first links benchmark pays for it, so the median of those three
         // leaves it out.
         static const LinkIndex links = buildLinkIndex(builtinIndex());
         benchmark::DoNotOptimize(linkText(t, links));
     }},
};

void BM_ReadHostilePaste(benchmark::State& state, const Shape& shape, const Reader& reader) {
    // Made before the loop, so only the reading is timed.
    const std::string text = shape.make();
    for (auto _ : state) reader.read(text);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

// One paste, one reader: BM_ReadHostilePaste/SHAPE/READER, the median of three.
const bool kRegistered = [] {
    // Thirteen shapes by eleven readers give 143 benchmarks. The loops run while the file's
    // globals are being initialised, which happens in the order they are defined, so kShapes and
    // kReaders must stay above kRegistered.
    for (const Shape& s : kShapes)
        for (const Reader& r : kReaders)
            benchmark::RegisterBenchmark((std::string("BM_ReadHostilePaste/") + s.name + "/" + r.name).c_str(),
                                         BM_ReadHostilePaste, s, r)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1)
                ->Repetitions(3)
                ->ReportAggregatesOnly(true);
    return true;
}();

}  // namespace
