// Bulk import: a page cut into entries of one kind, each read and checked, compared
// with the Library and with the earlier entries of the same page, and the checked
// ones turned into stored records.
#include "engine/import/bulk.h"

#include "test_sheet_support.h"

#include <gtest/gtest.h>

using namespace vm;
using namespace sheet_test;

namespace {

// The entries are parted by a blank line and no "---", so the cut must come from the titles. Each
// title has the form "Name [English]".
const char* const kTwoFeats =
    "Артистичный [Actor]\n"
    "Вы умеете изображать других. Харизма увеличивается на 1.\n"
    "Преимущество на проверки Обмана и Выступления, когда выдаёте себя за другого.\n"
    "\n"
    "Везунчик [Lucky]\n"
    "У вас 3 очка удачи. Потратив одно, перебросьте к20 атаки, проверки или спасброска.\n"
    "Очки возвращаются после длительного отдыха.\n";

// Only the name, the English name, the level and the body vary; school, time, duration and classes
// are fixed. Two calls that differ in the body alone thus give one spell with two texts.
std::string spell(const std::string& name, const std::string& english, int level, const std::string& body) {
    return name + " [" + english + "]\n" + std::to_string(level) + " круг, воплощение\n"
           "Время накладывания: 1 действие\nДлительность: Мгновенная\nКлассы: волшебник\n" + body + "\n";
}

// Starts from a new baseLibrary() on each call, so records put here never reach the Library of
// another test.
Library libraryWith(TemplateKind kind, const std::vector<Json>& records) {
    Library lib = baseLibrary();
    for (const auto& r : records) put(lib, kind, r);
    return lib;
}

}  // namespace

TEST(BulkImport, CutsAtTitlesAndDashesAndSkipsFragments) {
    const Library lib = baseLibrary();
    auto r = bulkParse(TemplateKind::Feat, kTwoFeats, lib);
    ASSERT_EQ(r.cards.size(), 2u);
    EXPECT_EQ(r.cards[0].data["name"], "Артистичный");
    EXPECT_EQ(r.cards[1].data["name"], "Везунчик");
    // ok says the entry was read in full and checked says it is picked for saving. They are
    // separate flags, and a good new entry starts with both.
    EXPECT_TRUE(r.cards[0].ok && r.cards[0].checked);
    EXPECT_EQ(r.skipped, 0);

    // A "---" line splits too; a one-line fragment is dropped and counted.
    r = bulkParse(TemplateKind::Condition,
                  "Ослеплённый\nВы ничего не видите.\n---\nГлухой\nВы ничего не слышите.\n---\nМеню сайта\n", lib);
    ASSERT_EQ(r.cards.size(), 2u);
    // Two dashes make three pieces. The two conditions have a title and a text, while "Меню сайта"
    // has a title alone and is the one counted here.
    EXPECT_EQ(r.skipped, 1);
    EXPECT_EQ(bulkSummary(TemplateKind::Condition, r.cards[0].data), "текст");
}

TEST(BulkImport, MarksSameAndSecondVersionsAgainstTheLibraryAndThePage) {
    const std::string fire = spell("Искровой шар", "Spark Ball", 3, "Искры бьют на 8к6 урона огнём.");
    const std::string frost = spell("Ледяной шип", "Frost Spike", 1, "Шип наносит 1к10 урона холодом.");

    // The first batch saved, then the same page read again with one text changed.
    const Library empty = baseLibrary();
    auto first = bulkParse(TemplateKind::Spell, fire + frost, empty);
    ASSERT_EQ(first.cards.size(), 2u);
    // Nothing sets checked by hand here: both cards come out of bulkParse picked, which is why two
    // records follow.
    const std::vector<Json> saved = bulkRecords(TemplateKind::Spell, first.cards);
    ASSERT_EQ(saved.size(), 2u);
    const Library lib = libraryWith(TemplateKind::Spell, saved);

    // The name and the English name stay and only 1к10 becomes 2к10, so the entry is still
    // recognised but no longer equal.
    const std::string frostChanged = spell("Ледяной шип", "Frost Spike", 1, "Шип наносит 2к10 урона холодом.");
    auto second = bulkParse(TemplateKind::Spell, fire + frostChanged, lib);
    ASSERT_EQ(second.cards.size(), 2u);
    // same and dup exclude each other. An entry equal to the stored one is same and starts
    // unchecked, so saving the page again adds no second copy.
    EXPECT_TRUE(second.cards[0].same);
    EXPECT_FALSE(second.cards[0].dup);
    EXPECT_FALSE(second.cards[0].checked);
    EXPECT_FALSE(second.cards[1].same);
    // A known name with another text is dup, and it stays checked because it holds something the
    // Library does not.
    EXPECT_TRUE(second.cards[1].dup);
    EXPECT_TRUE(second.cards[1].checked);

    // Two identical entries in one page (spacing aside): the second is "уже есть".
    const std::string fireSpaced = spell("Искровой шар", "Spark Ball", 3, "Искры  бьют на 8к6   урона огнём.");
    // The Library passed here holds neither entry, so the mark on the second card can only come
    // from the first card of this page.
    auto twice = bulkParse(TemplateKind::Spell, fire + fireSpaced, empty);
    ASSERT_EQ(twice.cards.size(), 2u);
    EXPECT_FALSE(twice.cards[0].same);
    EXPECT_TRUE(twice.cards[1].same);
}

TEST(BulkImport, SavedRecordsCarryDefaultsFreshIdsAndHomebrewSource) {
    const Library lib = baseLibrary();
    // No classes line and no description: stored with an empty list and text.
    auto r = bulkParse(TemplateKind::Spell, "Тихий шаг [Quiet Step]\n1 круг, иллюзия\nДлительность: 1 час\n", lib);
    ASSERT_EQ(r.cards.size(), 1u);
    ASSERT_TRUE(r.cards[0].ok);
    // The page writes "иллюзия" in lower case; the summary shows the school with a capital letter.
    EXPECT_EQ(bulkSummary(TemplateKind::Spell, r.cards[0].data), "1 круг · Иллюзия");
    auto records = bulkRecords(TemplateKind::Spell, r.cards);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["classes"], Json::array());
    EXPECT_EQ(records[0]["text"], "");
    EXPECT_EQ(records[0]["source"], "хоумбрю");
    // rfind with position 0 tests for a prefix. The tail of the id is left open, as it is made
    // fresh for the record.
    EXPECT_EQ(records[0]["id"].get<std::string>().rfind("hb-spell-", 0), 0u);

    // Unchecked cards are not saved; an invalid card may be checked and saved.
    r.cards[0].checked = false;
    EXPECT_TRUE(bulkRecords(TemplateKind::Spell, r.cards).empty());
    auto bad = bulkParse(TemplateKind::Spell, "Без круга [No Level]\nКакой-то текст без круга и школы.\n", lib);
    // The title and a line of text are enough for a card, so an entry with missing fields is kept
    // and shown instead of being counted in skipped.
    ASSERT_EQ(bad.cards.size(), 1u);
    EXPECT_FALSE(bad.cards[0].ok);
    EXPECT_FALSE(bad.cards[0].checked);
    // For a card that is not ok the usual level and school line gives way to this hint.
    EXPECT_EQ(bulkCardJson(TemplateKind::Spell, bad.cards[0])["summary"],
              "не хватает полей — доразберите в обычном редакторе");
}

TEST(BulkImport, ClassesAreOnePageAndRacesNeedTheirSigns) {
    const Library lib = baseLibrary();
    // The page holds three titles in the bracketed form, one for the class and two for its paths,
    // after a line of site text.
    const char* page =
        "Описание сайта\n"
        "Страж рубежа [Border Warden]\n"
        "Кость хитов: 1к10 за каждый уровень\n"
        "Спасброски: Сила, Телосложение\n"
        "Путь камня [Path of Stone]\nНа 3 уровне вы выбираете путь.\n"
        "Путь ветра [Path of Wind]\nНа 3 уровне вы выбираете путь.\n";
    auto r = bulkParse(TemplateKind::Class, page, lib);
    // Cutting at each title, as for feats, would give three cards and tear the paths away from
    // their class.
    ASSERT_EQ(r.cards.size(), 1u);
    // Only the sides of the die are stored: 1к10 gives 10.
    EXPECT_EQ(r.cards[0].data["hitDie"], 10);
    EXPECT_TRUE(r.cards[0].ok);
    // The 2 is the number of saving throws listed, Сила and Телосложение. Only the start of the
    // summary is compared.
    EXPECT_EQ(bulkSummary(TemplateKind::Class, r.cards[0].data).rfind("к10 · спасбр.: 2", 0), 0u);

    // A navigation block read as a race has neither bonuses nor traits: skipped.
    auto races = bulkParse(TemplateKind::Race,
                           "Главная [Home]\nСтатьи и новости\n---\n"
                           "Горный народ [Hill Folk]\nУвеличение характеристик. Телосложение увеличивается на 2.\n"
                           "Скорость. 25 футов.\n",
                           lib);
    ASSERT_EQ(races.cards.size(), 1u);
    EXPECT_EQ(races.skipped, 1);
    // The 25 comes from "25 футов", and the ability increase is named without its size.
    EXPECT_EQ(bulkSummary(TemplateKind::Race, races.cards[0].data), "скорость 25 · бонусы хар.");
}

TEST(BulkImport, ReadsHtmlFilesAndJoinsThem) {
    const std::string html =
        "<html><body><nav>Меню</nav><main><h2>Ослеплённый</h2><p>Вы ничего не видите.</p></main></body></html>";
    // The extension is matched in any letter case, and each paragraph ends up parted from the next
    // by a blank line.
    EXPECT_EQ(bulkFileText("страница.HTM", "<p>Глухой</p><p>Ничего не слышно</p>"), "Глухой\n\nНичего не слышно");
    // The name says .txt, yet the content is recognised as HTML. The text of the nav block is left
    // out.
    EXPECT_EQ(bulkFileText("a.txt", html), "Ослеплённый\n\nВы ничего не видите.");
    // Angle brackets alone do not make a text HTML, so this one comes back unchanged.
    EXPECT_EQ(bulkFileText("a.txt", "<не разметка>"), "<не разметка>");
    // "Глухой" in Windows-1251, as older editors save it.
    EXPECT_EQ(bulkFileText("old.txt", "\xC3\xEB\xF3\xF5\xEE\xE9"), "Глухой");
    // The second text has a plain title without brackets, so the join must leave a boundary that
    // bulkParse can cut at. Otherwise "Глухой" would run on as text of the first condition.
    const std::string joined = bulkJoinTexts({bulkFileText("a.html", html), "Глухой\nВы ничего не слышите."});
    auto r = bulkParse(TemplateKind::Condition, joined, baseLibrary());
    ASSERT_EQ(r.cards.size(), 2u);
    EXPECT_EQ(r.cards[1].data["name"], "Глухой");
}
