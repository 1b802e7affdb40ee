// The printed sheet's content for the Part's cases, and the PDF that velmora-cli
// prints for every sample hero, read back with pdftotext.
#include "engine/printsheet.h"

#include "support/cli.h"
#include "test_sheet_support.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace vm;
using namespace sheet_test;

namespace {

std::vector<std::string> linesOf(const Character& c, const Library& lib) {
    return printSheetLines(buildPrintSheet(c, computeSheet(c, lib), lib));
}

bool has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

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
    wizard.money = Money{};
    wizard.money->cp = 15;
    wizard.money->gp = 142;
    lines = linesOf(wizard, lib);
    const auto cantrips = std::find(lines.begin(), lines.end(), "Заговоры: Огненный снаряд, Свет");
    const auto first = std::find(lines.begin(), lines.end(), "1 круг: Волшебная стрела, Щит");
    ASSERT_NE(cantrips, lines.end());
    ASSERT_NE(first, lines.end());
    EXPECT_LT(cantrips, first);
    EXPECT_TRUE(has(lines, "Кинжал ×2"));
    EXPECT_TRUE(has(lines, "Деньги: 142 зм · 15 мм"));
    EXPECT_TRUE(startsWithAny(lines, "Волшебник: атака +5 · СЛ 13"));

    // A cleric 1 of the Life domain lists its domain spells with the prepared ones.
    Character cleric = hero("human", {{"cleric", 1}}, abilities(10, 10, 10, 10, 16, 10),
                            Json{{"preparedSpells", {"sanctuary", "bless"}}});
    lines = linesOf(cleric, lib);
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
    EXPECT_EQ(cli.run("print nobody " + cli.dir.str() + "/x.pdf").status, 1);
    EXPECT_EQ(cli.run("print brynn").status, 2);
#endif
}
