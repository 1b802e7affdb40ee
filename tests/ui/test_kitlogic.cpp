// Rules of the shell's widgets that need no window.
#include "core/storage.h"
#include "shell/icons.h"
#include "shell/kitlogic.h"
#include "shell/shortcuts.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

#include <limits>

using namespace vm::ui;

namespace {
// Keeps the order of the commands, so comparing the result with a literal list checks the sequence
// as well as which commands are present.
QStringList ids(const std::vector<Command>& cs) {
    QStringList out;
    for (const auto& c : cs) out << c.id;
    return out;
}
// The active hero sits between the other two, so a test can see that leaving it out keeps the
// order of the rest. The theme and density stay at their defaults here.
PaletteContext threeHeroes() {
    PaletteContext ctx;
    ctx.heroes = {{"thorn", "Торн"}, {"vex", "Векс Тень"}, {"sera", "Сера Полудень"}};
    ctx.activeId = "vex";
    return ctx;
}
}  // namespace

// Pins the whole sequence: eight sections, then the heroes other than the active "vex" in the
// order given, then six actions, 16 in all. A command that is added, dropped or moved in
// paletteCommands must be changed here too.
TEST(Palette, ListsDestinationsOtherHeroesThenActions) {
    auto cmds = paletteCommands(threeHeroes());
    EXPECT_EQ(ids(cmds), QStringList({"nav:combat", "nav:hero", "nav:inventory", "nav:spellbook", "nav:companions", "nav:journal",
                                      "nav:knowledge", "nav:constructor", "hero:thorn", "hero:sera", "act:theme", "act:density",
                                      "act:create", "act:print", "act:pdf", "act:help"}));
}

// The only hero is also the active one, so there is nobody to switch to.
TEST(Palette, OneHeroGivesNoHeroCommands) {
    PaletteContext ctx;
    ctx.heroes = {{"thorn", "Торн"}};
    ctx.activeId = "thorn";
    for (const auto& c : paletteCommands(ctx)) EXPECT_FALSE(c.id.startsWith("hero:")) << c.id.toStdString();
}

// The label tells what choosing the command will bring, not what is on now: with dark set it
// offers the light theme and a sun icon, with "prep" it offers "Стол".
TEST(Palette, ThemeAndDensityLabelsNameTheOtherMode) {
    PaletteContext ctx = threeHeroes();
    ctx.dark = true;
    ctx.density = "prep";
    auto cmds = paletteCommands(ctx);
    // Captures cmds by reference, so after the list is rebuilt below the same lambda searches the
    // new one. A missing id gives an empty Command, and the label comparison then fails.
    auto find = [&](const QString& id) {
        for (const auto& c : cmds)
            if (c.id == id) return c;
        return Command{};
    };
    EXPECT_EQ(find("act:theme").label, "Светлая тема");
    EXPECT_EQ(find("act:theme").icon, "ra-sun");
    EXPECT_EQ(find("act:density").label, "Режим: Стол");
    ctx.dark = false;
    ctx.density = "table";
    cmds = paletteCommands(ctx);
    EXPECT_EQ(find("act:theme").label, "Тёмная тема");
    EXPECT_EQ(find("act:density").label, "Режим: Подготовка");
}

TEST(Palette, FilterMatchesLabelOrHintTrimmedAndCaseless) {
    auto cmds = paletteCommands(threeHeroes());
    struct Case {
        const char* query;
        QStringList expected;
    };
    // The match is a plain substring search without word forms: "герой" finds just the section,
    // while "героя" finds the two heroes and the create action. "ё" is not folded to "е",
    // otherwise "сера" would match it as well. The empty query keeps the full list in its order.
    const Case cases[] = {
        {"", ids(cmds)},
        {"  ТОРН ", {"hero:thorn"}},
        {"сера", {"hero:sera"}},
        {"раздел", {"nav:combat", "nav:hero", "nav:inventory", "nav:spellbook", "nav:companions", "nav:journal", "nav:knowledge", "nav:constructor"}},
        {"открыть героя", {"hero:thorn", "hero:sera"}},
        {"герой", {"nav:hero"}},
        {"героя", {"hero:thorn", "hero:sera", "act:create"}},
        {"?", {"act:help"}},
        {"pdf", {"act:print", "act:pdf"}},
        {"ё", {"act:theme"}},
        {"несуществующее", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ids(filterCommands(cmds, QString::fromUtf8(c.query))), c.expected) << c.query;
}

// The shown value "6" disagrees with the sources on purpose: 2 + 3 gives "+5". The third argument
// is put before the sum, and an empty fourth one gives the default label "Итого".
TEST(ValuePill, TotalIsTheSumOfNumericSourcesNotTheShownValue) {
    auto b = pillBreakdown({{"СИЛ", 2}, {"БМ", 3}}, "6", "+", "");
    ASSERT_EQ(b.rows.size(), 2u);
    EXPECT_EQ(b.rows[0].label, "СИЛ");
    EXPECT_EQ(b.rows[0].value, "+2");
    EXPECT_EQ(b.totalLabel, "Итого");
    EXPECT_EQ(b.total, "+5");
}

// A text source cannot be added up, so a sum of the numeric rows alone would say 10. The shown
// "14" is used instead, and the text row keeps its wording.
TEST(ValuePill, TextSourceMakesTheShownValueTheTotal) {
    auto b = pillBreakdown({{"база", 10}, {"доспех", QString("ЛОВ (макс. 2)")}}, "14", "", "КД");
    EXPECT_EQ(b.rows[1].value, "ЛОВ (макс. 2)");
    EXPECT_EQ(b.totalLabel, "КД");
    EXPECT_EQ(b.total, "14");
}

TEST(ValuePill, RowValuesAreSignedWithRussianDecimals) {
    struct Case {
        QVariant v;
        const char* text;
    };
    // Zero gets a plus, the decimal separator is a comma, and negatives carry the true minus sign
    // (U+2212), not a hyphen. Text such as "1d8" passes through unsigned.
    const Case cases[] = {{0, "+0"}, {-1, "−1"}, {2.5, "+2,5"}, {-0.5, "−0,5"}, {QString("1d8"), "1d8"}};
    for (const auto& c : cases) EXPECT_EQ(pillValueText(c.v), QString::fromUtf8(c.text)) << c.text;
    // With an empty prefix the total has no plus, unlike the rows: 1.5 + 1 gives "2,5".
    EXPECT_EQ(pillBreakdown({{"a", 1.5}, {"b", 1}}, "2", "", "").total, "2,5");
}

// The result is an offset from the pill's own left edge, not a window position. Opening leftwards
// gives 40 - 180 = -140, which puts the popup at 300 - 140 = 160 in the window. When that position
// is below 8 the offset becomes 0.
TEST(ValuePill, BreakdownOpensLeftwardsUnlessTooCloseToTheWindowEdge) {
    EXPECT_DOUBLE_EQ(pillPopupX(300, 40, 180), -140);  // ends at the pill's right edge
    EXPECT_DOUBLE_EQ(pillPopupX(100, 40, 180), 0);     // would begin at -40: aligned left
    EXPECT_DOUBLE_EQ(pillPopupX(148, 40, 180), -140);  // begins exactly 8 px from the edge
    EXPECT_DOUBLE_EQ(pillPopupX(147, 40, 180), 0);     // 7 px: aligned left
}

TEST(ResourceTracker, PipClicksFollowTheFillRule) {
    // total 4, used 1: pips 0..2 available, pip 3 spent.
    struct Case {
        int total, used, pip, expected;
    };
    // Each expected number is the new used count. Pips are spent from the right, so pip i is
    // available while i < total - used. Clicking an available pip gives total - i (4 - 2 = 2),
    // clicking a spent one gives total - i - 1 (4 - 3 - 1 = 0).
    const Case cases[] = {
        {4, 1, 3, 0},  // spent pip: it and all before it available
        {4, 1, 2, 2},  // available pip: it and all after it spent
        {4, 1, 0, 4},
        {4, 0, 3, 1},
        {4, 4, 0, 3},
        {4, 4, 3, 0},
        {1, 0, 0, 1},
        {1, 1, 0, 0},
        {4, 1, 7, 1},  // out of range: unchanged
    };
    for (const auto& c : cases)
        EXPECT_EQ(trackerPipClick(c.total, c.used, c.pip), c.expected) << c.total << "/" << c.used << " pip " << c.pip;
}

// The pip index counts from zero but the label counts from one, so index 3 reads "4 из 4". An
// empty name is replaced by "ячейка", which keeps the label readable.
TEST(ResourceTracker, PipStateAndLabels) {
    EXPECT_FALSE(trackerPipSpent(4, 1, 2));
    EXPECT_TRUE(trackerPipSpent(4, 1, 3));
    EXPECT_EQ(trackerPipLabel(QString::fromUtf8("ячейка 2-го круга"), 4, 1, 3), "ячейка 2-го круга, 4 из 4, потрачена");
    EXPECT_EQ(trackerPipLabel(QString::fromUtf8("Ярость"), 4, 1, 0), "Ярость, 1 из 4, доступна");
    EXPECT_EQ(trackerPipLabel(QString(), 4, 1, 0), "ячейка, 1 из 4, доступна");
}

// Both functions take the total and the used count and return the new used count. Spending raises
// it and stops at the total, returning lowers it and stops at zero.
TEST(ResourceTracker, PoolButtonsStayWithinBounds) {
    EXPECT_EQ(trackerSpend(10, 3), 4);
    EXPECT_EQ(trackerSpend(10, 10), 10);
    EXPECT_EQ(trackerReturn(10, 3), 2);
    EXPECT_EQ(trackerReturn(10, 0), 0);
}

TEST(SkillRow, ModifierText) {
    struct Case {
        QVariant v;
        const char* text;
    };
    // Negatives use a plain hyphen here, unlike the pill's rows, so the two formatters are not
    // interchangeable. Infinity and NaN become a dash instead of leaking into the text, and a
    // string is shown as given.
    const Case cases[] = {{0, "+0"}, {3, "+3"}, {-2, "-2"}, {std::numeric_limits<double>::infinity(), "—"},
                          {std::numeric_limits<double>::quiet_NaN(), "—"}, {QString("+1d4"), "+1d4"}};
    for (const auto& c : cases) EXPECT_EQ(skillModifierText(c.v), QString::fromUtf8(c.text)) << c.text;
}

TEST(Plural, RussianForms) {
    struct Case {
        long long n;
        const char* form;
    };
    // The last digit picks the form, except that 11 to 14 take the third one whatever their last
    // digit. The exception looks at the last two digits: 21 and 101 are singular, but 111 is not.
    const Case cases[] = {{0, "персонажей"}, {1, "персонаж"}, {2, "персонажа"}, {4, "персонажа"}, {5, "персонажей"},
                          {11, "персонажей"}, {12, "персонажей"}, {14, "персонажей"}, {21, "персонаж"},
                          {22, "персонажа"}, {101, "персонаж"}, {111, "персонажей"}};
    for (const auto& c : cases)
        EXPECT_EQ(ruPlural(c.n, "персонаж", "персонажа", "персонажей"), QString::fromUtf8(c.form)) << c.n;
    EXPECT_EQ(heroCountLine(5), "5 персонажей · выберите, чтобы открыть лист");
    EXPECT_EQ(heroCountLine(1), "1 персонаж · выберите, чтобы открыть лист");
}

// The order is fixed by kind, not by how the counts were filled in: the class is set first in the
// mixed case yet comes after spells and races. The closing full stop is not doubled after an
// abbreviation ("2 воззв.") but is added after a whole word ("11 классов.").
TEST(Hub, PackNoticeListsNonZeroCountsInOrder) {
    vm::ImportCounts only3Feats;
    only3Feats[vm::TemplateKind::Feat] = 3;
    EXPECT_EQ(packImportNotice(only3Feats).toStdString(), "Пак импортирован: 3 черты.");
    EXPECT_EQ(packImportNotice(vm::ImportCounts{}).toStdString(), "Пак импортирован: пусто.");
    vm::ImportCounts mixed;
    mixed[vm::TemplateKind::Class] = 1;
    mixed[vm::TemplateKind::Spell] = 12;
    mixed[vm::TemplateKind::Race] = 5;
    mixed[vm::TemplateKind::Invocation] = 2;
    EXPECT_EQ(packImportNotice(mixed).toStdString(), "Пак импортирован: 12 закл., 5 рас, 1 класс, 2 воззв.");
    vm::ImportCounts classesLast;
    classesLast[vm::TemplateKind::Class] = 11;
    classesLast[vm::TemplateKind::Item] = 2;
    EXPECT_EQ(packImportNotice(classesLast).toStdString(), "Пак импортирован: 2 пред., 11 классов.");
}

// Rounds to the nearest whole number (2 of 3 is 66.7, so 67) and is held within 0 to 100 for
// surplus or negative points. A maximum of zero gives 0 instead of a division by zero.
TEST(Hub, HitPointPercentage) {
    EXPECT_EQ(hpPercent(10, 20), 50);
    EXPECT_EQ(hpPercent(1, 3), 33);
    EXPECT_EQ(hpPercent(2, 3), 67);
    EXPECT_EQ(hpPercent(25, 20), 100);
    EXPECT_EQ(hpPercent(-3, 20), 0);
    EXPECT_EQ(hpPercent(5, 0), 0);
}

// Unknown ids still give something to draw: a default icon, colour or school name. A stored "gold"
// wins over the class colour that the paladin gets without it.
TEST(Crest, ClassVisualsAndHeroColour) {
    EXPECT_EQ(classIcon("sorcerer"), "ra-fireball");
    EXPECT_EQ(classIcon("homebrew-class"), "ra-player");
    EXPECT_EQ(heroColorKey(std::nullopt, "paladin"), "abjuration");
    EXPECT_EQ(heroColorKey(std::string("gold"), "paladin"), "gold");
    EXPECT_EQ(heroColorKey(std::string("crimson"), "rogue"), "illusion");
    EXPECT_EQ(heroColorKey(std::nullopt, "unknown"), "divination");
    EXPECT_EQ(schoolName("nonsense"), "Воплощение");
    EXPECT_EQ(schoolGlyph("transmutation"), "Пе");
}

TEST(Chip, ConditionsAndDamageTypes) {
    struct Case {
        const char* text;
        bool typed;
        const char* key;
        const char* animation;
        const char* shown;
    };
    // The flag tells damage types from conditions. In these cases the animated chips begin with a
    // capital and the still ones keep the text as given. An unrecognised word has no colour key
    // but is still shown.
    const Case cases[] = {
        {"психический урон", true, "psychic", "flicker", "Психический урон"},
        {"огонь", true, "fire", "", "огонь"},
        {"отравлен", false, "poisoned", "wave", "Отравлен"},
        {"очарован", false, "charmed", "wave", "Очарован"},
        {"напуган", false, "frightened", "", "напуган"},
        {"парализован", false, "paralyzed", "", "парализован"},
        {"ослеплён", false, "", "", "ослеплён"},
    };
    for (const auto& c : cases) {
        auto st = chipStyle(QString::fromUtf8(c.text), c.typed);
        EXPECT_EQ(st.colorKey, QString::fromUtf8(c.key)) << c.text;
        EXPECT_EQ(st.animation, QString::fromUtf8(c.animation)) << c.text;
        EXPECT_EQ(st.text, QString::fromUtf8(c.shown)) << c.text;
    }
    // The flickering letters must depend on the text alone, so a chip built again keeps the same
    // ones.
    auto a = chipStyle("психический", true), b = chipStyle("психический", true);
    EXPECT_EQ(a.flickerLetters, b.flickerLetters);
    EXPECT_FALSE(a.flickerLetters.empty());
}

TEST(Icons, EveryUsedNameDrawsAGlyphAndUnknownNamesNone) {
    // This list is kept by hand: an icon name newly used in the shell is checked once it is added
    // here.
    const char* used[] = {"ra-angel-wings", "ra-anvil", "ra-attack", "ra-attack-2", "ra-attack-3", "ra-aura", "ra-axe",
        "ra-bat", "ra-bear-head", "ra-binoculars", "ra-book", "ra-broken-shield", "ra-cancel", "ra-cat", "ra-check",
        "ra-circle-of-circles", "ra-cog", "ra-corpse", "ra-crossbow", "ra-crossed-swords", "ra-crystal-ball",
        "ra-crystal-wand", "ra-cycle", "ra-double-team", "ra-dragon", "ra-eagle-emblem", "ra-fairy-wand", "ra-feather",
        "ra-fireball", "ra-forward", "ra-gem", "ra-gem-pendant", "ra-goblin", "ra-hand", "ra-health", "ra-helmet",
        "ra-help", "ra-hood", "ra-imp", "ra-lizardman", "ra-magnifying-glass", "ra-medical-pack", "ra-moon",
        "ra-muscle-up", "ra-of-courage", "ra-of-devotion", "ra-of-protection", "ra-orc-head", "ra-padlock", "ra-paw",
        "ra-perspective-dice-six", "ra-player", "ra-plus-circle", "ra-quill-ink", "ra-return-arrow",
        "ra-round-bottom-flask", "ra-round-shield", "ra-save", "ra-scroll-unfurled", "ra-shambling-zombie", "ra-shield",
        "ra-skull", "ra-speech-bubble", "ra-spider-face", "ra-star", "ra-sun", "ra-sun-symbol", "ra-sword",
        "ra-tentacle", "ra-vest", "ra-wolf-head", "ra-wolf-howl", "ra-x-mark"};
    for (const char* n : used) EXPECT_NE(iconCodePoint(n), 0u) << n;
    // An alias stands in for a name the font lacks, so its target must be a real glyph of the
    // font.
    for (const IconAlias* a = iconAliasesBegin(); a != iconAliasesEnd(); ++a) {
        EXPECT_FALSE(iconInFont(a->name)) << a->name << " is in the font: the alias hides it";
        EXPECT_TRUE(iconInFont(a->target)) << a->target;
    }
    EXPECT_EQ(iconCodePoint("ra-no-such-icon"), 0u);
    EXPECT_EQ(iconCodePoint(""), 0u);
    EXPECT_EQ(iconCodePoint("ra-paw"), iconCodePoint("ra-pawprint"));
    // Guards against a lookup that answers every known name with one and the same glyph, which the
    // non-zero check above would let through.
    EXPECT_NE(iconCodePoint("ra-sun"), iconCodePoint("ra-moon"));
}

TEST(Shortcuts, PaletteChordByKeyLetterOrCyrillicLayout) {
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        const char* text;
        bool chord;
    };
    // The chord can be recognised by key code or by typed text, as the case with key 0 shows.
    // Cyrillic "К" looks like the Latin letter but sits on another physical key, so it must not
    // match. Adding Alt to Ctrl makes it a different chord.
    const Case cases[] = {
        {Qt::Key_K, Qt::ControlModifier, "", true},
        {Qt::Key_K, Qt::MetaModifier, "k", true},
        {0x041B, Qt::ControlModifier, "л", true},  // Russian layout: the K key types "л"
        {0, Qt::ControlModifier, "K", true},
        {Qt::Key_K, Qt::NoModifier, "k", false},
        {Qt::Key_K, Qt::ControlModifier | Qt::AltModifier, "", false},
        {Qt::Key_L, Qt::ControlModifier, "l", false},
        {0x041A /* К */, Qt::ControlModifier, "к", false},
    };
    for (const auto& c : cases) {
        QKeyEvent e(QEvent::KeyPress, c.key, c.mods, QString::fromUtf8(c.text));
        EXPECT_EQ(isPaletteChord(e), c.chord) << c.key << " " << c.text;
    }
    // Shift has to be allowed because many layouts need it to type "?". With Ctrl held the key is
    // no longer a request for help.
    QKeyEvent question(QEvent::KeyPress, Qt::Key_Question, Qt::ShiftModifier, "?");
    EXPECT_TRUE(isHelpKey(question));
    QKeyEvent ctrlQuestion(QEvent::KeyPress, Qt::Key_Question, Qt::ControlModifier | Qt::ShiftModifier, "?");
    EXPECT_FALSE(isHelpKey(ctrlQuestion));
}

int main(int argc, char** argv) {
    // Must come before the application object, which picks its platform plugin when constructed. A
    // value already in the environment is kept, so the tests can be run on another platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
