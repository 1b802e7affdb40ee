// Stores and Library assembly: first-run pack import, loading heroes, rebuilding
// the Library over many homebrew records. Real SQLite files in a temp folder.
#include "core/builtin_packs.h"
#include "core/library_build.h"
#include "core/samples.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

using namespace vm;

namespace {

// Makes a new folder and leaves removing it to the caller. The random number keeps runs apart when
// they share the system's temp directory.
std::string tempDir(const char* tag) {
    std::random_device rd;
    auto p = std::filesystem::temp_directory_path() / (std::string("velmora-bench-") + tag + std::to_string(rd()));
    std::filesystem::create_directories(p);
    return p.string();
}

// The shipped pack when present in the source tree, else one of the same size.
Json srdLikePack() {
    std::ifstream f(std::string(VELMORA_SOURCE_DIR) + "/packs/srd-5e.json");
    if (f) {
        std::ostringstream ss;
        ss << f.rdbuf();
        // With exceptions off, a broken file gives a discarded value, and the function goes on to
        // generate a pack below, as it does when the file can't be opened.
        Json j = Json::parse(ss.str(), nullptr, false);
        if (!j.is_discarded()) return j;
    }
    // 198 spells, 311 creatures and 421 items make 930 records, with runs of one letter standing
    // in for their longer texts.
    Json spells = Json::array(), creatures = Json::array(), items = Json::array();
    for (int i = 0; i < 198; ++i)
        spells.push_back(Json{{"id", "spell-" + std::to_string(i)}, {"name", "Заклинание " + std::to_string(i)},
                              {"level", i % 10}, {"school", "evocation"}, {"classes", {"wizard", "sorcerer"}},
                              {"castingTime", "1 действие"}, {"range", "120 фт"}, {"components", "В, С, М"},
                              {"duration", "Мгновенная"}, {"text", std::string(600, 'x')}, {"source", "SRD"}});
    for (int i = 0; i < 311; ++i)
        creatures.push_back(Json{{"id", "creature-" + std::to_string(i)}, {"name", "Существо"}, {"kind", "Зверь"},
                                 {"size", "Среднее"}, {"cr", "1"}, {"ac", 13}, {"hp", 22}, {"speed", "30 фт"},
                                 {"proficiency", 2}, {"abilities", {{"str", 14}, {"dex", 12}, {"con", 12}, {"int", 3}, {"wis", 10}, {"cha", 6}}},
                                 {"actions", Json::array({Json{{"name", "Укус"}, {"kind", "action"}, {"text", std::string(300, 'y')}}})},
                                 {"source", "SRD"}});
    for (int i = 0; i < 421; ++i)
        items.push_back(Json{{"id", "item-" + std::to_string(i)}, {"name", "Предмет"}, {"kind", "gear"},
                             {"description", std::string(400, 'z')}, {"source", "SRD"}});
    // nlohmann reads a braced list of pairs that begin with strings as an object, so templates
    // becomes an object holding three arrays.
    return Json{{"format", "velmora-pack"}, {"templates", {{"spells", spells}, {"creatures", creatures}, {"items", items}}}};
}

// Times what `packText` returns being parsed and imported into empty stores.
template <typename PackText>
void timeFirstRunImport(benchmark::State& state, PackText packText) {
    for (auto _ : state) {
        state.PauseTiming();
        // A new folder each round, because the import has to meet empty stores every time.
        std::string dir = tempDir("import");
        {
            // Opened while the timer is stopped, in a block of their own: the stores are destroyed
            // at its end, before the folder is removed, and that isn't timed either.
            KvStores kv(dir);
            Storage storage(kv);
            state.ResumeTiming();
            // packText() is called with the timer running, so whatever it does counts: a string
            // copy for one caller, decompression for the other.
            Json pack = Json::parse(packText());
            ImportCounts c = storage.importPack(pack);
            benchmark::DoNotOptimize(c);
            state.PauseTiming();
        }
        std::filesystem::remove_all(dir);
        // PauseTiming at the top of the next round needs a running timer, so a round must not end
        // with it stopped.
        state.ResumeTiming();
    }
}

void BM_FirstRunPackImport(benchmark::State& state) {
    // Turned into text once, up front, so that making the pack stays out of the timed part.
    const std::string text = srdLikePack().dump();
    timeFirstRunImport(state, [&] { return text; });
}
BENCHMARK(BM_FirstRunPackImport)->Unit(benchmark::kMillisecond);

// What the first boot does with the embedded pack: Brotli-decompress it, parse it,
// import it into empty stores.
void BM_FirstRunEmbeddedPackInstall(benchmark::State& state) {
    // The lambda below dereferences the pack without a check, so a build that has none must leave
    // here.
    if (!builtinPackText("srd-5e")) {
        state.SkipWithError("no embedded pack in this build");
        return;
    }
    timeFirstRunImport(state, [] { return *builtinPackText("srd-5e"); });
}
BENCHMARK(BM_FirstRunEmbeddedPackInstall)->Unit(benchmark::kMillisecond);

void BM_LoadHeroes(benchmark::State& state) {
    std::string dir = tempDir("heroes");
    {
        // The block ends the life of the writing stores, so the loop reads through a new
        // connection opened on the saved files.
        KvStores kv(dir);
        Storage storage(kv);
        std::vector<Character> heroes;
        Json samples = sampleHeroes();
        for (int i = 0; i < state.range(0); ++i) {
            // Five sample heroes are used in turn, so sampleHeroes() must give at least that many;
            // hero 5 is sample 0 again under its own id.
            Character c = characterFromJson(samples[static_cast<std::size_t>(i % 5)]);
            c.id = "hero-" + std::to_string(i);
            heroes.push_back(std::move(c));
        }
        storage.saveCharacters(heroes);
    }
    KvStores kv(dir);
    Storage storage(kv);
    for (auto _ : state) benchmark::DoNotOptimize(storage.loadCharacters());
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadHeroes)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_RebuildLibrary(benchmark::State& state) {
    std::string dir = tempDir("library");
    KvStores kv(dir);
    Storage storage(kv);
    std::vector<Json> spells, items;
    for (int i = 0; i < 500; ++i) {
        spells.push_back(Json{{"id", "hb-spell-" + std::to_string(i)}, {"name", "Своё заклинание " + std::to_string(i)},
                              {"source", "хоумбрю"}, {"level", i % 10}, {"school", "evocation"}, {"classes", {"wizard"}},
                              {"castingTime", "1 действие"}, {"range", "60 фт"}, {"components", "В, С"},
                              {"duration", "Мгновенная"}, {"tags", {"урон"}}, {"damageFormula", "2d6"}, {"text", std::string(300, 'x')}});
        items.push_back(Json{{"id", "hb-item-" + std::to_string(i)}, {"name", "Свой предмет " + std::to_string(i)},
                             {"source", "хоумбрю"}, {"kind", "wondrous"}, {"rarity", "редкий"},
                             {"modifiers", Json::array({Json{{"target", {{"kind", "ac"}}}, {"value", 1}}})},
                             {"description", std::string(300, 'y')}});
    }
    storage.saveTemplates(TemplateKind::Spell, spells);
    storage.saveTemplates(TemplateKind::Item, items);
    // Gets the sample items and not the records of builtinIndex(); the other 1,000 records come
    // from the store.
    BuiltinIndex builtin;
    Json samples = sampleHomebrewItems();
    for (const auto& s : samples) builtin.of(TemplateKind::Item).put(makeTemplate(TemplateKind::Item, s));
    // loadTemplates() runs inside the loop, so every round loads the stored rows again before the
    // Library is put together.
    for (auto _ : state) benchmark::DoNotOptimize(buildLibrary(builtin, storage.loadTemplates(), {}));
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_RebuildLibrary)->Unit(benchmark::kMillisecond);

}  // namespace
