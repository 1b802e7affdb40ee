// One keystroke in the knowledge base's search over the whole Library: the
// compiled-in records and the built-in pack plus 1,000 homebrew records, every
// type's prepared entries filtered (the screen filters one type; this is all nine).
#include "bench/bench_library.h"
#include "engine/knowledge.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace vm;

namespace {

const Library& libraryWithHomebrew() {
    static const Library lib = [] {
        Library l = fullLibrary();
        for (int i = 0; i < 1000; ++i) {
            const TemplateKind kind = i % 2 ? TemplateKind::Item : TemplateKind::Feat;
            Json record{{"id", "hb-" + std::to_string(i)},
                        {"name", "Огнестойкий трофей " + std::to_string(i)},
                        {"source", "хоумбрю"},
                        {"text", "Жаропрочная вещь, что переживает любой пожар и огненное дыхание."},
                        {"description", "Жаропрочная вещь, что переживает любой пожар и огненное дыхание."}};
            l.of(kind).put(makeTemplate(kind, record));
        }
        return l;
    }();
    return lib;
}

void BM_KnowledgeKeystrokeWholeLibrary(benchmark::State& state) {
    const Library& lib = libraryWithHomebrew();
    std::vector<KbList> lists;
    std::size_t records = 0;
    for (const KbType& t : kbTypes()) {
        lists.push_back(kbList(lib, builtinIndex(), t.kind));
        records += lists.back().entries.size();
    }
    if (records < 2200) state.SkipWithError("the Library lost its records");
    const char* queries[] = {"о", "ог", "огн", "огне", "огнен"};
    std::size_t q = 0, found = 0;
    KbQuery query;
    for (auto _ : state) {
        query.search = queries[q++ % std::size(queries)];
        for (const KbList& list : lists) found += kbFilter(list, query).size();
    }
    benchmark::DoNotOptimize(found);
    state.counters["records"] = static_cast<double>(records);
}
BENCHMARK(BM_KnowledgeKeystrokeWholeLibrary)->Unit(benchmark::kMicrosecond);

// Preparing every type's entries (search texts, summaries, chips): once per Library.
void BM_KnowledgeBuildAllTypes(benchmark::State& state) {
    const Library& lib = libraryWithHomebrew();
    for (auto _ : state)
        for (const KbType& t : kbTypes()) benchmark::DoNotOptimize(kbList(lib, builtinIndex(), t.kind));
}
BENCHMARK(BM_KnowledgeBuildAllTypes)->Unit(benchmark::kMillisecond);

}  // namespace
