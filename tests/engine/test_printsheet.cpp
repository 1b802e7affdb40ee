// The printed sheet's content for the Part's cases, and the PDF that velmora-cli
// prints for every sample hero, read back with pdftotext.
#include "engine/printsheet.h"

#include "core/kvstore.h"
#include "core/storage.h"

#include "support/cli.h"
#include "test_sheet_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

using namespace vm;
using namespace sheet_test;

namespace {

// The sheet is computed afresh on each call, so a test can change a hero's level or purse in place
// and call again to see the effect.
std::vector<std::string> linesOf(const Character& c, const Library& lib) {
    return printSheetLines(buildPrintSheet(c, computeSheet(c, lib), lib));
}

bool has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// With position 0, rfind can match only at the start of the line. That is why a bare "Акробатика"
// proves the skill has no mark in front of it.
bool startsWithAny(const std::vector<std::string>& lines, const std::string& prefix) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

}  // namespace

TEST(PrintSheet, MarksSpellsMoneyAndMissingItems) {
    Library lib = baseLibrary();
    // A rogue with expertise in stealth.
    Character rogue = hero("human", {{"rogue", 3}}, abilities(10, 16, 12, 10, 12, 10),
                           Json{{"skills", {"stealth", "perception"}}, {"expertise", {"stealth"}}},
                           Json::array({inv("longsword", true), inv("no-such-item", false)}));
    // The purse is optional; here it is present but holds only zeros, so the money line must be
    // dropped for its amounts.
    rogue.money = Money{};
    auto lines = linesOf(rogue, lib);
    EXPECT_TRUE(startsWithAny(lines, "◆ Скрытность")) << "expertise";
    EXPECT_TRUE(startsWithAny(lines, "● Внимательность")) << "proficiency";
    EXPECT_TRUE(startsWithAny(lines, "Акробатика")) << "neither";
    EXPECT_FALSE(has(lines, "Заклинательство"));
    EXPECT_TRUE(has(lines, "Длинный меч (надето)"));  // the missing item is left out
    EXPECT_FALSE(startsWithAny(lines, "Деньги:"));   // no coin above 0
    EXPECT_EQ(lines[1], "Человек · Плут 3 · 3 уровень");

    // A wizard with cantrips and first-circle spells; gold before copper.
    Character wizard = hero("human", {{"wizard", 1}}, abilities(10, 10, 10, 16, 10, 10),
                            Json{{"knownSpells", {"magic-missile", "fire-bolt", "shield", "light"}}},
                            Json::array({inv("dagger", false, false, 2)}));
    // The optional purse has to be filled before -> can write coins into it.
    wizard.money = Money{};
    wizard.money->cp = 15;
    wizard.money->gp = 142;
    lines = linesOf(wizard, lib);
    const auto cantrips = std::find(lines.begin(), lines.end(), "Заговоры: Огненный снаряд, Свет");
    const auto first = std::find(lines.begin(), lines.end(), "1 круг: Волшебная стрела, Щит");
    // These two checks must stop the test: a missing first-circle line would leave its iterator at
    // end(), and the order check below would then pass for any cantrip line found.
    ASSERT_NE(cantrips, lines.end());
    ASSERT_NE(first, lines.end());
    EXPECT_LT(cantrips, first);
    EXPECT_TRUE(has(lines, "Кинжал ×2"));
    EXPECT_TRUE(has(lines, "Деньги: 142 зм · 15 мм"));
    // INT 16 gives +3 and level 1 gives proficiency +2, so the attack is 3 + 2 = +5 and the save
    // DC is 8 + 3 + 2 = 13.
    EXPECT_TRUE(startsWithAny(lines, "Волшебник: атака +5 · СЛ 13"));

    // A cleric 1 of the Life domain lists its domain spells with the prepared ones.
    Character cleric = hero("human", {{"cleric", 1}}, abilities(10, 10, 10, 10, 16, 10),
                            Json{{"preparedSpells", {"sanctuary", "bless"}}});
    lines = linesOf(cleric, lib);
    // "Лечение ран" was never prepared, so it can only come from the domain, and no subclass had
    // to be chosen for that. Bless appears once, and the names come in alphabetical order although
    // sanctuary was prepared first.
    EXPECT_TRUE(has(lines, "1 круг: Благословение, Лечение ран, Убежище"));

    // Paladins and rangers cast from level 2: no section at 1, one at 2.
    Character paladin = hero("human", {{"paladin", 1}}, abilities(16, 10, 14, 8, 10, 14));
    EXPECT_FALSE(has(linesOf(paladin, lib), "Заклинательство"));
    paladin.classes[0].level = 2;
    EXPECT_TRUE(has(linesOf(paladin, lib), "Заклинательство"));
    // A paladin 1 / wizard 1 lists the wizard only.
    Character both = hero("human", {{"paladin", 1}, {"wizard", 1}}, abilities(16, 10, 14, 14, 10, 14));
    lines = linesOf(both, lib);
    EXPECT_TRUE(startsWithAny(lines, "Волшебник: атака"));
    EXPECT_FALSE(startsWithAny(lines, "Паладин: атака"));
}

TEST(PrintSheet, PdfOfEverySampleHero) {
#ifndef VELMORA_HAS_PRINT
    GTEST_SKIP() << "built without the desktop program";
#else
    // The shell's own lookup returns non-zero when the tool is absent. The skip leaves the test
    // before any CLI work starts.
    if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftotext is not installed";
    TestCli cli;
    ASSERT_EQ(cli.run("boot").status, 0);
    Library lib = baseLibrary();
    for (const char* id : {"brynn", "corvus", "sera", "thorn", "vex"}) {
        SCOPED_TRACE(id);
        const std::string pdf = cli.dir.str() + "/" + id + ".pdf";
        const RunResult r = cli.run(std::string("print ") + id + " " + pdf);
        ASSERT_EQ(r.status, 0) << r.err;
        const RunResult text = runCommand("pdftotext -layout " + pdf + " -", cli.dir.str() + "/pdftotext.txt");
        ASSERT_EQ(text.status, 0);
        // The expected name and level come from the sample hero itself, not from the CLI's output,
        // so the PDF is compared with an independent source.
        const Character c = sampleHero(id);
        EXPECT_NE(text.out.find(c.name), std::string::npos);
        for (const char* line : {"Характеристики", "Спасброски", "Навыки", "Бонус мастер.", "Пассив. внимание",
                                 "Вельмора · D&D 5e · контент по SRD (CC-BY)"})
            EXPECT_NE(text.out.find(line), std::string::npos) << line;
        EXPECT_NE(text.out.find(std::to_string(c.totalLevel()) + " уровень"), std::string::npos);
    }
    // A file that cannot be written says why and leaves nothing behind.
    const RunResult noDir = cli.run("print brynn " + cli.dir.str() + "/no-such-folder/x.pdf");
    EXPECT_EQ(noDir.status, 1);
    EXPECT_NE(noDir.err.find("нет папки"), std::string::npos) << noDir.err;
    EXPECT_EQ(noDir.err.find("QPainter"), std::string::npos) << "no Qt warning: " << noDir.err;
    // Exit codes differ by cause: an unknown hero or an unwritable path gives 1, while a command
    // line without the output path gives 2.
    EXPECT_EQ(cli.run("print nobody " + cli.dir.str() + "/x.pdf").status, 1);
    EXPECT_EQ(cli.run("print brynn").status, 2);
#endif
}

// A hero with 487 items of its own: the equipment runs over several pages, every
// item is printed, and every page carries the name and "стр. n из m".
TEST(PrintSheet, LongSectionsGoOnToTheNextPages) {
#ifndef VELMORA_HAS_PRINT
    GTEST_SKIP() << "built without the desktop program";
#else
    if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftotext is not installed";
    TestCli cli;
    ASSERT_EQ(cli.run("boot").status, 0);
    constexpr int kItems = 487;
    Json items = Json::array();
    Json inventory = Json::array();
    // Each item exists twice, as a template in the pack and as an inventory entry, tied together
    // by the id. Numbering from 1 keeps every name distinct.
    for (int i = 1; i <= kItems; ++i) {
        const std::string id = "hoard-" + std::to_string(i);
        items.push_back(Json{{"id", id}, {"name", "Вещица " + std::to_string(i)}, {"kind", "gear"}, {"source", "хоумбрю"}});
        inventory.push_back(Json{{"ref", id}, {"equipped", false}, {"attuned", false}});
    }
    const std::string packPath = cli.dir.str() + "/hoard.velmora-pack.json";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the import below reads it.
    std::ofstream(packPath) << Json{{"format", "velmora-pack"}, {"schemaVersion", 1}, {"name", "Клад"},
                                    {"templates", {{"items", items}}}}
                                   .dump();
    ASSERT_EQ(cli.run("pack import " + packPath).status, 0);
    {
        // The hero is written straight into the CLI's data folder. The inner block destroys the
        // storage and then the stores before the next command opens the same folder from another
        // process.
        KvStores kv(cli.dir.str() + "/data");
        Storage storage(kv);
        Character hoarder = hero("human", {{"fighter", 3}}, abilities(14, 12, 14, 10, 10, 10), Json::object(), inventory);
        hoarder.id = "hoarder";
        hoarder.name = "Скопидом Многосумов";
        storage.saveCharacter(hoarder);
    }
    const std::string pdf = cli.dir.str() + "/hoard.pdf";
    const RunResult r = cli.run("print hoarder " + pdf);
    ASSERT_EQ(r.status, 0) << r.err;
    const RunResult text = runCommand("pdftotext -layout " + pdf + " -", cli.dir.str() + "/pdftotext.txt");
    ASSERT_EQ(text.status, 0);

    // Pages are split by form feeds; each has its footer.
    std::vector<std::string> pages;
    std::size_t from = 0;
    // pdftotext ends a page with a form feed, so the text before each one is a page and whatever
    // follows the last one is not counted.
    for (std::size_t at; (at = text.out.find('\f', from)) != std::string::npos; from = at + 1)
        pages.push_back(text.out.substr(from, at - from));
    ASSERT_GE(pages.size(), 2u) << "487 items do not fit on one page";
    std::string body;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const std::string footer = "стр. " + std::to_string(i + 1) + " из " + std::to_string(pages.size());
        EXPECT_NE(pages[i].find(footer), std::string::npos) << footer;
        EXPECT_NE(pages[i].find("Скопидом Многосумов"), std::string::npos) << "page " << i + 1;
        if (i > 0) {
            EXPECT_NE(pages[i].find("Снаряжение (продолжение)"), std::string::npos) << "page " << i + 1;
        }
        std::istringstream lines(pages[i]);
        // Footers and repeated headings are dropped and the remaining lines joined by a space, so
        // an item whose name wraps onto the next line or page can still be found whole.
        for (std::string line; std::getline(lines, line);)
            if (line.find("стр. ") == std::string::npos && line.find("(продолжение)") == std::string::npos) body += line + " ";
    }
    // The -layout option pads with runs of spaces; without squeezing them the name search below
    // would miss items.
    body = std::regex_replace(body, std::regex("\\s+"), " ");
    int missing = 0;
    for (int i = 1; i <= kItems; ++i) {
        const std::string name = "Вещица " + std::to_string(i) + ";";
        // The character after the number matters: a bare "Вещица 4" would also be found inside
        // "Вещица 48". A semicolon or a space must therefore follow it.
        const bool printed =
            body.find(name) != std::string::npos || body.find("Вещица " + std::to_string(i) + " ") != std::string::npos;
        // The count rises for each missing item, but only the first five are named, which keeps a
        // broken run readable.
        if (!printed && ++missing <= 5) ADD_FAILURE() << "not printed: " << name;
    }
    EXPECT_EQ(missing, 0);
#endif
}
