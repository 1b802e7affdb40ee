// Reading pasted pages into drafts, and linking texts against the full Library.
#include "core/boot.h"
#include "core/builtin_packs.h"
#include "core/kvstore.h"
#include "engine/data/builtin.h"
#include "engine/import/readers.h"
#include "engine/links.h"

#include "bench/bench_library.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace vm;

namespace {

const char* const kNames[] = {"Огненная плеть", "Ледяной покров", "Шёпот теней", "Каменная кожа", "Рой искр",
                              "Печать тишины", "Зов ветра", "Жгучий туман", "Сияющий щит", "Паутина сна"};
const char* const kSchools[] = {"воплощение", "ограждение", "иллюзия", "преобразование", "вызов"};

// A page as copied from a spell list: a preface, then 50 titled entries.
std::string spellPage() {
    std::string page = "Заклинания из сборника нашей группы. Тексты сверены с таблицами.\n\n";
    for (int i = 0; i < 50; ++i) {
        // The number after the name keeps the 50 titles apart, as the ten names come round five
        // times: i = 0 is titled with 1, and i = 10 reuses its name with 11.
        std::string n = std::to_string(i + 1);
        page += std::string(kNames[i % 10]) + " " + n + " [Spell Number " + n + "] PHB\n";
        // Levels run from 1 to 9 and start again: i = 8 gives 9, i = 9 gives 1. The schools repeat
        // after five entries.
        page += std::to_string(i % 9 + 1) + " круг, " + kSchools[i % 5] + "\n";
        page += "Время накладывания: 1 действие\nДистанция: " + std::to_string(30 + i * 5) + " футов\n";
        page += "Компоненты: В, С, М (щепоть пепла)\n";
        // Every third entry, from the first on, takes the concentration line: 17 of the 50.
        page += i % 3 ? "Длительность: Мгновенная\n" : "Длительность: Концентрация, вплоть до 1 минуты\n";
        page += "Классы: волшебник, чародей, колдун\n";
        page += "Вы указываете на точку в пределах дистанции, и там вспыхивает сгусток силы. Каждое существо "
                "в радиусе 10 футов должно совершить спасбросок Ловкости. При провале оно получает " +
                std::to_string(i % 6 + 1) +
                "к8 урона огнём, а при успехе половину этого урона. Горючие предметы в области загораются, "
                "если их никто не держит и не несёт.\n";
        page += "На больших уровнях. Урон растёт на 1к8 за каждый круг ячейки выше базового.\n";
    }
    return page;
}

// The same for feats, separated by dash lines instead of titles.
std::string featPage() {
    std::string page;
    for (int i = 0; i < 50; ++i) {
        // A dash line goes between entries only, 49 in all, so none stands before the first feat
        // or after the last.
        if (i) page += "---\n";
        // No number here, so feats 0 and 10 have the same text word for word; the splitter still
        // has to keep them as two.
        page += std::string("Выучка ") + kNames[i % 10] + "\n";
        page += "Требование: Сила 13 или выше\n";
        page += "Увеличьте значение Силы или Телосложения на 1, максимум 20. Вы получаете владение "
                "средними доспехами и щитами. У вас есть преимущество на спасброски от яда и болезней. "
                "У вас есть 2 единицы выдержки, которые восстанавливаются после короткого отдыха.\n";
    }
    return page;
}

void BM_SplitAndReadSpellPage(benchmark::State& state) {
    const std::string page = spellPage();
    for (auto _ : state) {
        auto entries = splitImportText(page);
        std::size_t fields = 0;
        for (const auto& e : entries) fields += readSpellText(e).size();
        benchmark::DoNotOptimize(fields);
        // The preface must not come out as an entry of its own: 51 pieces would mark the run as
        // failed just as 49 would.
        if (entries.size() != 50) state.SkipWithError("the page did not split into 50 entries");
    }
    state.counters["bytes"] = static_cast<double>(page.size());
}
BENCHMARK(BM_SplitAndReadSpellPage)->Unit(benchmark::kMillisecond);

void BM_SplitAndReadFeatPage(benchmark::State& state) {
    const std::string page = featPage();
    for (auto _ : state) {
        auto entries = splitImportText(page);
        std::size_t fields = 0;
        for (const auto& e : entries) fields += readFeatText(e).size();
        benchmark::DoNotOptimize(fields);
        if (entries.size() != 50) state.SkipWithError("the page did not split into 50 entries");
    }
}
BENCHMARK(BM_SplitAndReadFeatPage)->Unit(benchmark::kMillisecond);

std::size_t recordCount(const Library& lib) {
    std::size_t n = 0;
    for (const auto& m : lib.maps) n += m.size();
    return n;
}

void BM_BuildLinkIndex(benchmark::State& state) {
    const Library& lib = fullLibrary();
    std::size_t entries = 0;
    for (auto _ : state) {
        // The index is local to the round, so freeing it is timed along with building it.
        LinkIndex index = buildLinkIndex(lib);
        entries = index.entries.size();
        benchmark::DoNotOptimize(index);
    }
    state.counters["records"] = static_cast<double>(recordCount(lib));
    state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_BuildLinkIndex)->Unit(benchmark::kMillisecond);

// The longest spell text of the Library, linked against the full index (matchers
// compiled on the first round, as in the program after its first texts).
void BM_LinkLongSpellText(benchmark::State& state) {
    const Library& lib = fullLibrary();
    // Built before the timed loop and kept between calls, since Google Benchmark may call this
    // function several times while it settles on a number of rounds.
    static const LinkIndex index = buildLinkIndex(lib);
    // Ends up as the longest spell text: records without a text are passed over, and of two equal
    // lengths the earlier one stays.
    std::string text;
    for (const auto& t : lib.of(TemplateKind::Spell))
        if (const auto* s = t->as<SpellTemplate>(); s && s->text && s->text->size() > text.size()) text = *s->text;
    std::size_t refs = 0;
    for (auto _ : state) {
        auto segs = linkText(text, index);
        // Set back each round so that the counter shows the references of one pass, not a sum over
        // all rounds. Each segment adds 0 or 1.
        refs = 0;
        for (const auto& s : segs) refs += s.isRef;
        benchmark::DoNotOptimize(segs);
    }
    // An estimate from the byte count: Russian letters take two bytes in UTF-8, while blanks,
    // digits and Latin letters take one. 3,000 bytes show as 1,500.
    state.counters["chars"] = static_cast<double>(text.size() / 2);
    state.counters["refs"] = static_cast<double>(refs);
}
BENCHMARK(BM_LinkLongSpellText)->Unit(benchmark::kMicrosecond);

void BM_BacklinksOfACondition(benchmark::State& state) {
    const Library& lib = fullLibrary();
    // A separate index from the one in BM_LinkLongSpellText, also built outside the timed loop.
    static const LinkIndex index = buildLinkIndex(lib);
    std::size_t found = 0;
    for (auto _ : state) {
        auto links = findBacklinks("blinded", lib, index, 1000);
        found = links.size();
        benchmark::DoNotOptimize(links);
    }
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_BacklinksOfACondition)->Unit(benchmark::kMillisecond);

}  // namespace
