// The boot of a normal start, step by step, on a seeded data folder (the built-in
// pack installed, the sample heroes stored): parsing the built-in data, reading the
// stored rows (with nlohmann's parser and with readJson), the background tidy-up,
// the Library, and the whole boot as the program's worker runs it.
#include "core/appstate.h"
#include "core/embedded.h"
#include "core/json_reader.h"
#include "engine/boot.h"
#include "engine/data/builtin.h"
#include "engine/import/readers.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

using namespace vm;

namespace {

// A data folder after the first start, kept for the whole run.
class SeededFolder {
public:
    SeededFolder() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() / ("velmora-bench-boot-" + std::to_string(rd()));
        KvStores kv(path_.string());
        Storage storage(kv);
        runBoot(storage, builtinIndex(), builtinBootHooks());
    }
    ~SeededFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string str() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

const SeededFolder& seeded() {
    static const SeededFolder folder;
    return folder;
}

void BM_BuiltinIndexParse(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(buildBuiltinIndex(builtinDataFiles()));
}
BENCHMARK(BM_BuiltinIndexParse)->Unit(benchmark::kMillisecond);

// The stored template rows, as text, parsed one by one.
template <bool kDirect>
void BM_ParseStoredTemplateRows(benchmark::State& state) {
    KvStores kv(seeded().str());
    const std::vector<std::string> rows = kv.values(kTemplatesDb);
    std::size_t bytes = 0;
    for (const auto& r : rows) bytes += r.size();
    for (auto _ : state) {
        for (const auto& r : rows) {
            Json j = kDirect ? readJson(r) : Json::parse(r, nullptr, false);
            benchmark::DoNotOptimize(j);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["rows"] = static_cast<double>(rows.size());
}
BENCHMARK(BM_ParseStoredTemplateRows<false>)->Name("BM_ParseStoredTemplateRows/nlohmann")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseStoredTemplateRows<true>)->Name("BM_ParseStoredTemplateRows/readJson")->Unit(benchmark::kMillisecond);

void BM_LoadStoredTemplates(benchmark::State& state) {
    KvStores kv(seeded().str());
    Storage storage(kv);
    for (auto _ : state) benchmark::DoNotOptimize(storage.loadTemplates());
}
BENCHMARK(BM_LoadStoredTemplates)->Unit(benchmark::kMillisecond);

// Nothing to tidy on a normal start: the cost is finding out.
void BM_MigrateBackgroundsTidy(benchmark::State& state) {
    KvStores kv(seeded().str());
    Storage storage(kv);
    for (auto _ : state) benchmark::DoNotOptimize(migrateBackgrounds(storage));
}
BENCHMARK(BM_MigrateBackgroundsTidy)->Unit(benchmark::kMillisecond);

void BM_BuildLibraryFromStore(benchmark::State& state) {
    const BuiltinIndex& builtin = builtinIndex();
    KvStores kv(seeded().str());
    Storage storage(kv);
    for (auto _ : state) benchmark::DoNotOptimize(buildLibrary(builtin, storage));
}
BENCHMARK(BM_BuildLibraryFromStore)->Unit(benchmark::kMillisecond);

// What the program's boot worker does on a normal start: parse the built-in data,
// then runBoot (pack already installed, backgrounds tidy) on a fresh connection.
void BM_WarmBoot(benchmark::State& state) {
    const std::string dir = seeded().str();
    for (auto _ : state) {
        BuiltinIndex builtin = buildBuiltinIndex(builtinDataFiles());
        KvStores kv(dir);
        Storage storage(kv);
        benchmark::DoNotOptimize(runBoot(storage, builtin, builtinBootHooks()));
    }
}
BENCHMARK(BM_WarmBoot)->Unit(benchmark::kMillisecond);

}  // namespace
