// The detail view of Library records: the blocks of built-in records of every
// kind, spell details with and without a sheet, the modifier line, and homebrew
// records with fields missing or of the wrong type.
#include "engine/entry_detail.h"

#include "core/builtin_packs.h"
#include "engine/data/builtin.h"
#include "engine/spellcasting.h"
#include "test_sheet_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace vm;
using namespace sheet_test;

namespace {

// A string comes back bare and anything else as its JSON text, so the number 8 reads "8" and a
// value of an unexpected type shows up in the line instead of throwing.
std::string strOf(const Json& j) { return j.is_string() ? j.get<std::string>() : j.dump(); }

// The separator is put in front of an item once the result is non-empty, so there is none at
// either end and an empty list gives an empty string. The callback decides how an item reads,
// which lets the same loop serve plain strings and objects.
std::string joinItems(const Json& items, const char* sep, const std::function<std::string(const Json&)>& one) {
    std::string out;
    for (const auto& i : items) out += (out.empty() ? "" : sep) + one(i);
    return out;
}

// The blocks as plain lines, one per block (one per row of a definition list),
// sections followed by their blocks indented. Texts read "text(rule) Lead | body"
// or "text(lore) …"; tests compare line prefixes.
void render(const Json& blocks, std::vector<std::string>& out, const std::string& indent = "") {
    for (const auto& b : blocks) {
        // A block without a type gets an empty string here and falls through to the last branch,
        // where it stays visible in the output.
        const std::string t = b.value("t", "");
        if (t == "text") {
            // The tag keeps the two kinds of text apart in every prefix test: a rule shown as lore
            // changes the start of the line and fails the match. A block without the flag reads as
            // lore.
            std::string s = indent + (b.value("rule", false) ? "text(rule) " : "text(lore) ");
            if (b.contains("lead")) s += strOf(b["lead"]) + " | ";
            out.push_back(s + strOf(b["text"]));
        } else if (t == "defs") {
            // Each row becomes its own line, so a test can ask for one row, or for its absence,
            // without knowing the rest of the list.
            for (const auto& r : b["rows"]) out.push_back(indent + "defs " + strOf(r["label"]) + " = " + strOf(r["value"]));
        } else if (t == "line" || t == "caption") {
            out.push_back(indent + t + " " + strOf(b["text"]));
        } else if (t == "bonuses") {
            out.push_back(indent + "bonuses " + joinItems(b["items"], ", ", [](const Json& i) {
                              return strOf(i["value"]) + " " + strOf(i["label"]);
                          }));
        } else if (t == "chips") {
            // The level sits directly after the word, so the prefix "chips[immunity]" can be
            // required or ruled out without touching resistance or condition chips.
            out.push_back(indent + "chips[" + strOf(b["level"]) + "] " + strOf(b["label"]) + ": " +
                          joinItems(b["items"], ", ", strOf));
        } else if (t == "tags" || t == "list") {
            // The whole list is one line, so an expected prefix that spells out several items also
            // pins their order and that nothing stands between them.
            out.push_back(indent + t + " " + joinItems(b["items"], " | ", strOf));
        } else if (t == "section") {
            // The collapsed state is part of the line start. A plain "section" prefix matches both
            // forms, while "section Горный" matches just an open one.
            out.push_back(indent + (b.value("collapsed", false) ? "section[collapsed] " : "section ") + strOf(b["title"]));
            // Nested blocks are two spaces further in. A prefix without those spaces does not
            // match them, so the tests write "  list …" when they mean the content of a section.
            render(b["blocks"], out, indent + "  ");
        } else if (t == "components") {
            // Hints are left out of the line; the tests that care about them read the JSON
            // directly.
            out.push_back(indent + "components " + joinItems(b["items"], ", ", [](const Json& i) { return strOf(i["label"]); }));
        } else if (t == "stats") {
            // Prefix and value are joined without a space and the sources follow in brackets, each
            // as label and value, for example "Урон 1к10+4 [кость 1к10, …]".
            out.push_back(indent + "stats " + joinItems(b["items"], "; ", [](const Json& i) {
                              return strOf(i["label"]) + " " + strOf(i["prefix"]) + strOf(i["value"]) + " [" +
                                     joinItems(i["sources"], ", ", [](const Json& s) {
                                         return strOf(s["label"]) + " " + strOf(s["value"]);
                                     }) +
                                     "]";
                          }));
        } else if (t == "status") {
            // An empty status still leaves its two surrounding spaces, which is why detect-magic
            // is expected as "status  0 conc ritual" with a double space.
            out.push_back(indent + "status " + strOf(b["status"]) + " " + strOf(b["unlockLevel"]) +
                          (b.value("concentration", false) ? " conc" : "") + (b.value("ritual", false) ? " ritual" : ""));
        } else {
            // The leading question mark keeps an unknown block from matching an expected prefix,
            // and the dump shows it in the failure message.
            out.push_back(indent + "?" + b.dump());
        }
    }
}

std::vector<std::string> rendered(const Json& blocks) {
    std::vector<std::string> out;
    render(blocks, out);
    return out;
}

// Each line starts with a line break, so the dump begins below the message it is appended to.
std::string dumpLines(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += "\n  " + l;
    return s;
}

// compare clips the length to the string, so a line shorter than the prefix is simply unequal. An
// empty prefix matches every line.
bool startsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// Every expected prefix is found, in this order, among the lines.
void expectInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& expected, const std::string& what) {
    // The position moves forward through the lines and is not reset between expectations. Lines
    // that match nothing are skipped, so a case lists just the lines it cares about. For the
    // wizard, the two features must come after "caption 1 уровень" and before "caption 2 уровень".
    std::size_t at = 0;
    for (const auto& e : expected) {
        while (at < lines.size() && !startsWith(lines[at], e)) ++at;
        // The search stops at the first prefix that is not found: the position is at the end by
        // then, so the remaining prefixes would all be reported missing too.
        if (at == lines.size()) {
            ADD_FAILURE() << what << ": no line starting with \"" << e << "\" (in order) in" << dumpLines(lines);
            return;
        }
        // A matched line is used up, so two equal prefixes in a row need two separate lines.
        ++at;
    }
}

// Every line is tested against every prefix, wherever it stands. A short prefix rules out a whole
// family: "text" covers both rule and lore, "defs" every row. Lines inside a section start with
// spaces and are not caught by an unindented prefix.
void expectNone(const std::vector<std::string>& lines, const std::vector<std::string>& absent, const std::string& what) {
    for (const auto& a : absent)
        for (const auto& l : lines) EXPECT_FALSE(startsWith(l, a)) << what << ": unexpected \"" << l << "\"";
}

// The shape the screen relies on: known types, their fields with the right types,
// and no empty text or empty list anywhere.
void checkShape(const Json& blocks, const std::string& what) {
    // The ASSERT macros return from the current function, which must therefore be void. They leave
    // just this call: the caller, or the outer level of the recursion, carries on with its next
    // check.
    ASSERT_TRUE(blocks.is_array()) << what;
    auto nonEmpty = [](const Json& j) { return j.is_string() && !j.get<std::string>().empty(); };
    auto nonEmptyArray = [](const Json& j) { return j.is_array() && !j.empty(); };
    for (const auto& b : blocks) {
        // Both conditions must hold before the type is read below, since a const Json may not be
        // indexed with a key it lacks.
        ASSERT_TRUE(b.is_object() && b.contains("t")) << what << ": " << b.dump();
        const std::string t = b["t"].get<std::string>();
        // Every failure names the record and quotes the block, cut to 300 bytes so that a long
        // description does not flood the output.
        const std::string ctx = what + ": " + b.dump().substr(0, 300);
        if (t == "text") {
            EXPECT_TRUE(nonEmpty(b["text"])) << ctx;
            EXPECT_TRUE(b["rule"].is_boolean()) << ctx;
            // The lead is optional, but when it is there it must have text; a builder has to leave
            // the field out instead of writing an empty one.
            if (b.contains("lead")) {
                EXPECT_TRUE(nonEmpty(b["lead"])) << ctx;
            }
        } else if (t == "defs") {
            // ASSERT, not EXPECT, because the loop below needs a real array to walk over.
            ASSERT_TRUE(nonEmptyArray(b["rows"])) << ctx;
            for (const auto& r : b["rows"]) EXPECT_TRUE(nonEmpty(r["label"]) && nonEmpty(r["value"])) << ctx;
        } else if (t == "line" || t == "caption") {
            EXPECT_TRUE(nonEmpty(b["text"])) << ctx;
        } else if (t == "bonuses") {
            ASSERT_TRUE(nonEmptyArray(b["items"])) << ctx;
            for (const auto& i : b["items"]) EXPECT_TRUE(nonEmpty(i["value"]) && nonEmpty(i["label"])) << ctx;
        } else if (t == "chips") {
            EXPECT_TRUE(nonEmpty(b["label"])) << ctx;
            // The extra parentheses keep the commas of the braced list from being read as separate
            // macro arguments.
            EXPECT_TRUE((std::set<std::string>{"resistance", "immunity", "condition"}.count(b.value("level", "")))) << ctx;
            ASSERT_TRUE(nonEmptyArray(b["items"])) << ctx;
            for (const auto& i : b["items"]) EXPECT_TRUE(nonEmpty(i)) << ctx;
        } else if (t == "tags" || t == "list") {
            ASSERT_TRUE(nonEmptyArray(b["items"])) << ctx;
            for (const auto& i : b["items"]) EXPECT_TRUE(nonEmpty(i)) << ctx;
        } else if (t == "section") {
            EXPECT_TRUE(nonEmpty(b["title"])) << ctx;
            EXPECT_TRUE(b["collapsed"].is_boolean()) << ctx;
            // The section's title is added to the context, so a failure deep inside reads as a
            // path from the record down to the block.
            checkShape(b["blocks"], what + " / " + b.value("title", ""));
        } else if (t == "components") {
            ASSERT_TRUE(nonEmptyArray(b["items"])) << ctx;
            for (const auto& i : b["items"]) EXPECT_TRUE(nonEmpty(i["label"]) && nonEmpty(i["hint"])) << ctx;
        } else if (t == "stats") {
            ASSERT_TRUE(nonEmptyArray(b["items"])) << ctx;
            for (const auto& i : b["items"]) {
                // The prefix may be empty but must be a string, and the sources may be an empty
                // array; the renderer joins them without checking.
                EXPECT_TRUE(nonEmpty(i["label"]) && i["prefix"].is_string() && i["sources"].is_array()) << ctx;
                // The value has two allowed forms because an attack bonus can be a number while
                // damage with a die, such as 1к10+4, is text.
                EXPECT_TRUE(i["value"].is_number() || i["value"].is_string()) << ctx;
            }
        } else if (t == "status") {
            // The default "?" lies outside the set, so a missing status fails while an empty one
            // passes. Empty is legal: a spell opened without a status can still carry the
            // concentration and ritual marks.
            EXPECT_TRUE((std::set<std::string>{"known", "open", "locked", ""}.count(b.value("status", "?")))) << ctx;
            EXPECT_TRUE(b["unlockLevel"].is_number_integer() && b["concentration"].is_boolean() && b["ritual"].is_boolean())
                << ctx;
        } else {
            // A new block type has to be added here, and in render, before any record may produce
            // it.
            ADD_FAILURE() << "unknown block type " << ctx;
        }
    }
}

// The library is built once for the whole suite and handed out as const, so the tests share it
// without being able to change each other's records through lib().
class EntryDetail : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The suite works on a Library object of its own, made from the base one, and adds two
        // records to it before the first test runs.
        lib_ = new Library(baseLibrary());
        // One of the acolyte's gear items, as the SRD pack names it.
        put(*lib_, TemplateKind::Item, Json{{"id", "block-of-incense"}, {"name", "Брусок благовоний"}, {"kind", "gear"}});
        // A magic weapon as the pack writes one.
        put(*lib_, TemplateKind::Item,
            Json{{"id", "scimitar-of-speed"}, {"name", "Скимитар скорости"}, {"kind", "weapon"},
                 {"weapon", Json{{"category", "martial"}, {"reach", "melee"}, {"damage", "1d6"}, {"damageType", "рубящий"},
                                 {"properties", {"фехтовальное", "лёгкое"}}, {"bonus", 2}}}});
    }
    static void TearDownTestSuite() {
        delete lib_;
        lib_ = nullptr;
    }
    static const Library& lib() { return *lib_; }
    // An unknown id is reported and gives an empty list, so the table loop goes on with the next
    // case instead of reading through a null pointer.
    static std::vector<std::string> linesOf(TemplateKind kind, const std::string& id) {
        const Template* t = lib().get(kind, id);
        if (!t) {
            // ADD_FAILURE is used because the ASSERT macros cannot return from a function that has
            // a result.
            ADD_FAILURE() << "no built-in record " << id;
            return {};
        }
        return rendered(entryDetailBlocks(*t, lib()));
    }
    static Library* lib_;
};
Library* EntryDetail::lib_ = nullptr;

}  // namespace

TEST_F(EntryDetail, BuiltInRecordsShowTheirKeyBlocks) {
    struct Case {
        TemplateKind kind;
        const char* id;
        // These are prefixes, so a row may stop early. "defs Стоимость = " asks for a price row
        // without fixing the price, while "defs КД = 16" pins the number.
        std::vector<std::string> inOrder;
        // This list guards against rows made from absent data: the fighter must not get a
        // spellcasting row, nor leather armour a strength requirement.
        std::vector<std::string> absent;
    };
    // The rows also pin number formats: dice are written with "к" (1d6 becomes 1к6) and fractions
    // with a comma (0,5 фнт). The wolf fixes the rounding of ability modifiers, which goes down: 3
    // gives (3 - 10) / 2 = -3.5, shown as -4, and 15 gives 2.5, shown as +2.
    const Case cases[] = {
        {TemplateKind::Class, "wizard",
         {"defs Кость хитов = к6", "defs Основная = ИНТ", "defs Спасброски = ИНТ, МДР", "defs Заклинания = ИНТ · подготовка",
          "defs Оружие = кинжалы, дротики", "defs Навыки = на выбор: 2", "caption Прогрессия умений", "caption 1 уровень",
          "text(rule) Заклинательство. | Вы накладываете", "text(rule) Магическое восстановление. | ", "caption 2 уровень"},
         {"defs Доспехи", "caption Архетипы"}},
        {TemplateKind::Class, "bard", {"defs Кость хитов = к8", "defs Заклинания = ХАР · известные", "defs Доспехи = лёгкие"}, {}},
        {TemplateKind::Class, "fighter", {"defs Основная = СИЛ, ЛОВ", "defs Доспехи = все доспехи, щиты"}, {"defs Заклинания"}},
        {TemplateKind::Race, "dwarf-hill",
         {"bonuses +2 ТЕЛ, +1 МДР", "defs Размер = Средний", "defs Скорость = 25 фт", "defs Языки = Общий, Дварфийский",
          "chips[resistance] Сопротивление урону: яд", "caption Расовые черты", "text(rule) Тёмное зрение. | В пределах 60 фт",
          "text(rule) Дварфская стойкость. | +1 хит"},
         {"text(lore) Бонусы характеристик.", "chips[immunity]", "caption Подрасы", "section"}},
        // The six abilities' order, not the keys' alphabetical one (cha before int).
        {TemplateKind::Race, "tiefling", {"bonuses +1 ИНТ, +2 ХАР", "chips[resistance] Сопротивление урону: огонь"}, {}},
        {TemplateKind::Background, "acolyte",
         {"text(rule) Приют верующих. | Вы и ваши спутники", "text(lore) Вы долгие годы", "defs Навыки = Проницательность, Религия",
          "defs Языки = две на выбор", "caption Снаряжение",
          "list Священный символ | Молитвенник или молитвенное колесо | Брусок благовоний ×5 | Облачение | clothes-common | "
          "Деньги: 15 зм",
          "caption Персонализация", "section[collapsed] Черта характера", "  list Я преклоняюсь перед", "section[collapsed] Идеал",
          "section[collapsed] Привязанность", "section[collapsed] Слабость"},
         {"defs Снаряжение", "defs Инструменты", "text(lore) Мастеру:"}},
        {TemplateKind::Background, "criminal",
         {"defs Навыки = Обман, Скрытность", "defs Инструменты = воровские инструменты, один игровой набор",
          "list Ломик | Комплект тёмной одежды с капюшоном | Деньги: 15 зм"},
         {"defs Языки"}},
        {TemplateKind::Item, "chain-mail",
         {"line Доспех · 55 фнт", "defs Стоимость = ", "defs КД = 16", "defs Сила = не ниже 13", "defs Скрытность = помеха",
          "text(rule) "},
         {}},
        {TemplateKind::Item, "leather", {"line Доспех · 10 фнт", "defs КД = 11 + ЛОВ"}, {"defs Сила", "defs Скрытность"}},
        {TemplateKind::Item, "scimitar-of-speed",
         {"defs Урон = 1к6 рубящий", "defs Свойства = фехтовальное, лёгкое", "defs Бонус атаки и урона = +2"}, {}},
        {TemplateKind::Item, "potion-of-healing", {"line Расходуемый предмет · обычный · 0,5 фнт"}, {}},
        {TemplateKind::Item, "ring-of-protection",
         {"line Кольцо · редкий · требует настройки", "line +1 КД · +1 спасброски", "text(rule) Пока вы носите"},
         {}},
        {TemplateKind::Item, "belt-of-hill-giant-strength", {"line Чудесный предмет · редкий · требует настройки", "line 21 СИЛ"}, {}},
        {TemplateKind::Item, "longsword", {"line Оружие", "defs Урон = 1к8 рубящий"}, {"defs Бонус"}},
        {TemplateKind::Spell, "eldritch-blast",
         {"components Вербальный, Соматический", "defs Время = 1 действие", "defs Дистанция = 120 фт",
          "defs Длительность = Мгновенная", "defs Компоненты = В, С", "text(rule) Луч потрескивающей",
          "text(lore) Усиление. | Лучей", "tags урон | атака"},
         {"status", "stats", "text(lore) Без"}},
        {TemplateKind::Spell, "detect-magic", {"status  0 conc ritual", "components "}, {}},
        // The stored tag "AoE" shows in Russian.
        {TemplateKind::Spell, "fireball", {"tags урон | по площади"}, {}},
        {TemplateKind::Feat, "grappler", {"text(lore) Требование: | Сила 13+", "text(rule) • Броски атаки"}, {"line"}},
        {TemplateKind::Invocation, "thirsting-blade", {"text(lore) Требование: | 5 ур. колдуна, Пакт Клинка", "text(rule) Действием"}, {}},
        {TemplateKind::Invocation, "agonizing-blast", {"text(lore) Требование: | заклинание «Мистический заряд»"}, {}},
        {TemplateKind::Invocation, "devils-sight", {"text(rule) Вы нормально видите"}, {"text(lore) Требование:"}},
        {TemplateKind::Condition, "blinded", {"text(rule) Вы ничего не видите"}, {}},
        {TemplateKind::Creature, "wolf",
         {"line Среднее Зверь", "defs КД = 13", "defs Хиты = 11 (2к8+2)", "defs Скорость = 40 фт",
          "bonuses 12 (+1) СИЛ, 15 (+2) ЛОВ, 12 (+1) ТЕЛ, 3 (-4) ИНТ, 12 (+1) МДР, 6 (-2) ХАР", "defs Опасность = 1/4",
          "text(rule) Тонкий слух и нюх. | ", "text(rule) Тактика стаи. | ", "caption Действия", "text(rule) Укус. | Рукопашная"},
         {"caption Бонусные действия", "caption Реакции"}},
    };
    for (const auto& c : cases) {
        const auto lines = linesOf(c.kind, c.id);
        expectInOrder(lines, c.inOrder, c.id);
        expectNone(lines, c.absent, c.id);
    }
}

TEST_F(EntryDetail, EveryBuiltInAndPackRecordGivesWellFormedBlocks) {
    std::size_t records = 0;
    // The library is a parameter because a record is rendered against the library it came from.
    // The counter is shared by both passes, over the built-in records and over the pack.
    auto check = [&](const Template& t, const Library& library) {
        ++records;
        const Json blocks = entryDetailBlocks(t, library);
        checkShape(blocks, t.id);
        // An empty result is well formed for checkShape, so emptiness is tested separately here.
        EXPECT_FALSE(blocks.empty()) << t.id;
        if (t.kind == TemplateKind::Spell) {
            // Spells can be rendered through two entry points. The general one must give exactly
            // what the spell one gives without a sheet, without a status and with unlock level 0;
            // a change to one path alone fails here.
            EXPECT_EQ(blocks, spellDetailBlocks(t, nullptr, "", 0)) << t.id;
        }
    };
    for (const auto kind : kAllKinds)
        for (const auto& t : lib().of(kind)) check(*t, lib());

    const auto packText = builtinPackText("srd-5e");
    ASSERT_TRUE(packText);
    const Json pack = Json::parse(*packText);
    // A separate library, so that pack records are tested with the pack's own records and do not
    // lean on the built-in ones.
    Library packLib;
    // The keys are plural kind names and each value is the list of records of that kind. An
    // unknown key stops the test before the kind is dereferenced.
    for (const auto& entry : pack["templates"].items()) {
        const auto kind = kindFromPlural(entry.key());
        ASSERT_TRUE(kind) << entry.key();
        for (const auto& r : entry.value()) packLib.of(*kind).put(makeTemplate(*kind, r));
    }
    // Checking starts after the whole pack is loaded, so a record that refers to another kind does
    // not depend on the order of the keys.
    for (const auto kind : kAllKinds)
        for (const auto& t : packLib.of(kind)) check(*t, packLib);
    // Without this bound the test would also pass if the loops had found nothing to check.
    EXPECT_GT(records, 1000u);
}

TEST_F(EntryDetail, SpellWithAndWithoutSheet) {
    // Corvus: warlock 5, CHA 18, the pact rod +1, agonizing blast.
    const Sheet s = computeSheet(sampleHero("corvus"), lib());
    const Template& blast = *lib().get(TemplateKind::Spell, "eldritch-blast");

    // Status and unlock level are supplied by the caller and expected back unchanged, here as
    // "status known 0".
    const Json withSheet = spellDetailBlocks(blast, &s, "known", 0);
    checkShape(withSheet, "with sheet");
    // The totals must agree with their sources. Attack: proficiency 3 at level 5, plus 4 from CHA
    // 18, plus 1 from the rod, makes +8. Damage: the die 1к10 plus the CHA modifier 4 from the
    // invocation makes 1к10+4.
    expectInOrder(rendered(withSheet),
                  {"status known 0", "components Вербальный, Соматический", "defs Время",
                   "stats Бонус атаки +8 [БМ 3, ХАР 4, Жезл договора 1]; Урон 1к10+4 [кость 1к10, Агонизирующий взрыв (ХАР) +4]",
                   "text(rule) Луч"},
                  "with sheet");

    // With no sheet there is nothing to compute, so the stats block goes away; the status stays,
    // because it comes from the arguments.
    const auto without = rendered(spellDetailBlocks(blast, nullptr, "locked", 5));
    expectInOrder(without, {"status locked 5", "components"}, "without sheet");
    expectNone(without, {"stats"}, "without sheet");

    // A sheet without a casting class and a spell without a damage formula: no lines, no block.
    const Sheet fighter = computeSheet(hero("human", {{"fighter", 3}}, abilities(10, 10, 10, 10, 10, 10)), lib());
    // With an empty status and neither concentration nor ritual the status block is left out
    // entirely, unlike detect-magic, whose marks keep it.
    expectNone(rendered(spellDetailBlocks(*lib().get(TemplateKind::Spell, "mage-hand"), &fighter, "", 0)), {"stats", "status"},
               "mage hand");
}

TEST_F(EntryDetail, SpellComponentsAndSubtitle) {
    struct Case {
        // Rows hold just the fields under test; the loop adds the id and the name.
        Json record;
        std::vector<std::string> inOrder;
        std::vector<std::string> absent;
        // The subtitle is also passed as the label of the checks, so it names the case when one
        // fails.
        const char* subtitle;
    };
    // The whole sentence is kept in one place because it is expected in two rows and ruled out in
    // a third.
    const char* none = "text(lore) Без вербальных, соматических и материальных компонентов.";
    // The subtitles show an order of choice: the book wins over the source, the source is used
    // when there is no book, and SRD stands when neither is given. Level 0 reads "Заговор", other
    // levels "N круг". A dash counts as no components, yet its row is still shown.
    const Case cases[] = {
        {Json{{"level", 3}, {"components", "—"}, {"book", "Книга игрока"}, {"source", "хоумбрю"}},
         {none, "defs Компоненты = —"},
         {"components"},
         "3 круг · Книга игрока"},
        {Json{{"level", 0}, {"components", "М (перо)"}, {"source", "хоумбрю"}},
         {"components Материальный", "defs Компоненты = М (перо)"},
         {none},
         "Заговор · хоумбрю"},
        // The material in words: shown with the components and as the chip's hint.
        {Json{{"level", 1}, {"components", "В, С, М"}, {"material", "жемчужина стоимостью не менее 100 зм"}},
         {"components Вербальный, Соматический, Материальный",
          "defs Компоненты = В, С, М (жемчужина стоимостью не менее 100 зм)"},
         {},
         "1 круг · SRD"},
        // No components field: none are needed, as for a text that names none.
        {Json{{"level", 1}}, {none}, {"components", "defs"}, "1 круг · SRD"},
    };
    for (const auto& c : cases) {
        Json rec = c.record;
        rec["id"] = "hb-spell";
        rec["name"] = "Проба";
        const TemplatePtr t = makeTemplate(TemplateKind::Spell, rec);
        const auto lines = rendered(spellDetailBlocks(*t, nullptr, "", 0));
        expectInOrder(lines, c.inOrder, c.subtitle);
        expectNone(lines, c.absent, c.subtitle);
        EXPECT_EQ(spellDetailSubtitle(*t), c.subtitle);
    }
    EXPECT_EQ(spellDetailSubtitle(*lib().get(TemplateKind::Spell, "eldritch-blast")), "Заговор · SRD");

    // The material chip's hint names the material; a components text with its own
    // bracket keeps it and gains nothing.
    const TemplatePtr pearl = makeTemplate(
        TemplateKind::Spell, Json{{"id", "p"}, {"name", "Проба"}, {"components", "В, М"}, {"material", "жемчужина"}});
    const Json blocks = spellDetailBlocks(*pearl, nullptr, "", 0);
    // The block is looked up by type, so the test does not depend on where it stands. The ASSERT
    // after it must come before the iterator is used.
    const auto chips = std::find_if(blocks.begin(), blocks.end(), [](const Json& b) { return b["t"] == "components"; });
    ASSERT_NE(chips, blocks.end());
    // Chips follow the order of the letters in "В, М": index 0 is the verbal one with its fixed
    // hint, index 1 the material one with the record's own text.
    EXPECT_EQ((*chips)["items"][1]["hint"], "жемчужина");
    EXPECT_EQ((*chips)["items"][0]["hint"], "нужно произнести вслух");
    // The struct is filled by hand to test the text function alone, without the parser or the
    // block builder.
    SpellTemplate own;
    own.components = "В, С, М (перо)";
    own.material = "жемчужина";
    EXPECT_EQ(spellComponentsText(own), "В, С, М (перо)");
    // With no letters to attach the bracket to, the material stands alone, without brackets.
    own.components = "";
    EXPECT_EQ(spellComponentsText(own), "жемчужина");
}

TEST_F(EntryDetail, BrokenDamageFormulaIsShownNotThrown) {
    const Sheet s = computeSheet(sampleHero("corvus"), lib());
    // The formula breaks off after an opening bracket, so it cannot be parsed. The spell is listed
    // for warlocks, the class of the hero whose sheet is used.
    const TemplatePtr t = makeTemplate(TemplateKind::Spell, Json{{"id", "hb-broken"},
                                                                 {"name", "Сломанное"},
                                                                 {"classes", {"warlock"}},
                                                                 {"damageFormula", "2d6 + ("},
                                                                 {"text", "Текст."}});
    // Declared outside the macro because ASSERT_NO_THROW runs its statement in a block of its own,
    // and the result is needed afterwards.
    Json blocks;
    ASSERT_NO_THROW(blocks = spellDetailBlocks(*t, &s, "", 0));
    const auto lines = rendered(blocks);
    // The prefix ends before the details of the error, so their wording is free to change. The
    // description must still follow: a bad formula costs the numbers, not the rest of the view.
    expectInOrder(lines, {"line Формула урона не разобрана: ", "text(rule) Текст."}, "broken");
    expectNone(lines, {"stats"}, "broken");
}

TEST(EntryDetailText, ModifierLine) {
    struct Case {
        Json modifiers;
        const char* line;
    };
    auto mod = [](Json target, Json value) { return Json{{"target", std::move(target)}, {"value", std::move(value)}}; };
    // The rows fix how a value reads. Bonuses carry a sign, even +0, but a set score is bare: 19
    // ТЕЛ. Fractions take a comma, and a word such as "level" is printed as it is, without a sign.
    // A skill or target with no known label falls back to its id, as with "juggling" and "luck".
    const Case cases[] = {
        {Json::array(), ""},
        {Json::array({mod({{"kind", "ac"}}, 1), mod({{"kind", "saveAll"}}, 1)}), "+1 КД · +1 спасброски"},
        {Json::array({mod({{"kind", "abilityScore"}, {"ability", "str"}}, 2)}), "+2 СИЛ"},
        {Json::array({mod({{"kind", "setAbilityScore"}, {"ability", "con"}}, 19)}), "19 ТЕЛ"},
        {Json::array({mod({{"kind", "save"}, {"ability", "dex"}}, -1)}), "-1 ЛОВ"},
        {Json::array({mod({{"kind", "skill"}, {"skill", "stealth"}}, 2)}), "+2 Скрытность"},
        {Json::array({mod({{"kind", "skill"}, {"skill", "juggling"}}, 1)}), "+1 juggling"},
        {Json::array({mod({{"kind", "spellDC"}}, 1), mod({{"kind", "spellAttack"}}, 1), mod({{"kind", "initiative"}}, 0)}),
         "+1 СЛ заклинаний · +1 атака заклинаний · +0 инициатива"},
        {Json::array({mod({{"kind", "speed"}}, 2.5), mod({{"kind", "hpMax"}}, "level")}), "+2,5 скорость · level макс. хиты"},
        {Json::array({mod({{"kind", "luck"}}, 1)}), "+1 luck"},
    };
    for (const auto& c : cases) {
        std::vector<Modifier> mods;
        for (const auto& m : c.modifiers) {
            auto parsed = modifierFromJson(m);
            // A modifier that does not parse stops the test with its own message, instead of
            // showing up later as a line with a part missing.
            ASSERT_TRUE(parsed) << m.dump();
            mods.push_back(*parsed);
        }
        EXPECT_EQ(modifierLine(mods), c.line) << c.modifiers.dump();
    }
}

TEST(EntryDetailText, KindSingular) {
    // The last row casts a number that none of the other rows' kinds has, to pin the fallback name
    // for an unknown kind.
    const std::pair<TemplateKind, const char*> cases[] = {
        {TemplateKind::Spell, "Заклинание"}, {TemplateKind::Background, "Предыстория"}, {TemplateKind::Race, "Раса"},
        {TemplateKind::Class, "Класс"},      {TemplateKind::Feat, "Черта"},             {TemplateKind::Invocation, "Воззвание"},
        {TemplateKind::Condition, "Состояние"}, {TemplateKind::Creature, "Существо"},   {TemplateKind::Item, "Предмет"},
        {static_cast<TemplateKind>(42), "Справка"},
    };
    for (const auto& [kind, name] : cases) EXPECT_EQ(kindSingular(kind), name);
}

TEST_F(EntryDetail, IncompleteHomebrewRecords) {
    struct Case {
        TemplateKind kind;
        // Each record is deliberately thin or wrong in type; id and name are filled in by the
        // loop, so an empty object means a record with just those two.
        Json record;
        // Wrong or missing values fall back to defaults: speed "fast" reads as 30 фт, a class
        // without a hit die gets к8, a creature without armour class gets 10. A feature or trait
        // with a name but no text becomes a plain lore text with no lead.
        std::vector<std::string> inOrder;
        // Data of the wrong type must not leave a trace: a numeric text gives no text block, and a
        // weight given as a word gives no row.
        std::vector<std::string> absent;
    };
    // In the second row the headings come from position: the first group has no label and the
    // second an empty one, so they become "Черты характера" and "Идеалы", while the third has a
    // number for options and is dropped. A subclass with neither name nor level shows its id and
    // "с 1 ур.". The last creature lists its actions out of order and expects them grouped by
    // kind, with STR 26 giving (26 - 10) / 2 = +8.
    const Case cases[] = {
        {TemplateKind::Background, Json::object(), {}, {"defs", "caption", "list"}},
        {TemplateKind::Background,
         Json{{"equipment", "Посох и плащ"},
              {"skillChoices", {{"count", 2}}},
              {"feature", {{"name", "Связи"}}},
              {"notes", "Подходит для городских кампаний."},
              {"personalization", {{{"options", {"Я молчалив."}}}, {{"label", ""}, {"options", {"Свобода."}}}, {{"options", 7}}}}},
         {"text(lore) Связи", "text(lore) Мастеру: | Подходит", "defs Навыки = +2 на выбор", "defs Снаряжение = Посох и плащ",
          "caption Персонализация", "section[collapsed] Черты характера", "  list Я молчалив.", "section[collapsed] Идеалы"},
         {"caption Снаряжение", "section[collapsed] Привязанности"}},
        {TemplateKind::Race, Json{{"speed", "fast"}, {"traits", "oops"}},
         {"text(lore) Бонусы характеристик. | на выбор: 2+1 или 1/1/1", "defs Скорость = 30 фт"},
         {"bonuses", "chips", "caption"}},
        {TemplateKind::Race,
         Json{{"abilityBonusNote", "+2 к одной"},
              {"conditionImmunities", {"poisoned", "sleepy"}},
              {"damageImmunities", {"fire"}},
              {"text", "Древний народ."},
              {"subraces", {{{"id", "s1"}, {"name", "Горный"}, {"abilityBonuses", {{"str", 2}}}, {"traits", {{{"name", "Крепость"}}}}}}}},
         {"text(lore) Бонусы характеристик. | на выбор: +2 к одной", "chips[immunity] Иммунитет к урону: огонь",
          "chips[condition] Иммунитет к состояниям: Отравлен, sleepy", "caption Подрасы", "section Горный", "  bonuses +2 СИЛ",
          "  text(lore) Крепость", "section[collapsed] История и традиции", "  text(lore) Древний народ."},
         {"caption Расовые черты"}},
        {TemplateKind::Class, Json::object(), {"defs Кость хитов = к8"}, {"defs Основная", "defs Заклинания", "caption"}},
        {TemplateKind::Class,
         Json{{"hitDie", 10},
              {"spellcasting", {{"ability", "wis"}, {"type", "prepared"}}},
              {"progression", {{"3", {{{"feature", {{"id", "f"}, {"name", "Рывок"}}}}}}}},
              {"subclasses", {{{"id", "path"}, {"name", "Путь"}, {"chooseAt", 3}}, {{"id", "empty"}}}}},
         {"defs Кость хитов = к10", "defs Заклинания = МДР · подготовка", "caption Прогрессия умений", "caption 3 уровень",
          "text(lore) Рывок", "caption Архетипы · 2", "section[collapsed] Путь · с 3 ур.", "section[collapsed] empty · с 1 ур."},
         {"caption 1 уровень"}},
        {TemplateKind::Feat, Json{{"modifiers", {{{"target", {{"kind", "ac"}}}, {"value", 1}}}}}, {"line +1 КД"}, {"text"}},
        {TemplateKind::Invocation, Json{{"requires", {{"pactBoon", "chain"}, {"minWarlockLevel", "x"}}}},
         {"text(lore) Требование: | Пакт Цепи"},
         {"text(rule)"}},
        {TemplateKind::Condition, Json{{"text", 5}}, {}, {"text"}},
        {TemplateKind::Item, Json{{"kind", "relic"}, {"weight", "heavy"}}, {"line relic"}, {"defs", "text"}},
        {TemplateKind::Item, Json::object(), {"line Снаряжение"}, {}},
        {TemplateKind::Creature, Json{{"abilities", {{"str", 18}}}, {"actions", Json::array({{{"name", "Рёв"}, {"kind", "bonus"}}})}},
         {"defs КД = 10", "bonuses 18 (+4) СИЛ", "caption Бонусные действия", "text(lore) Рёв"},
         {"defs Опасность", "defs Хиты", "line", "caption Действия"}},
        {TemplateKind::Creature, Json{{"ac", "—"}, {"kind", "Дух"}, {"alignment", "хаотично-злой"}},
         {"line Дух, хаотично-злой", "defs КД = —"},
         {"bonuses"}},
        // The stat block lines in their usual order, the reactions and legendary
        // actions under their captions.
        {TemplateKind::Creature,
         Json::parse(R"J({"size":"Большое","kind":"Исчадие","cr":"20","xp":25000,"abilities":{"str":26},
           "languages":"Инфернальный","senses":"истинное зрение 120 фт","conditionImmunities":["poisoned"],
           "damageImmunities":["огонь"],"damageResistances":["холод"],"damageVulnerabilities":["излучение"],
           "skills":{"perception":8},"saves":{"con":13},
           "actions":[{"name":"Хвост","kind":"legendary","text":"Бьёт."},{"name":"Укус","kind":"action","text":"Кусает."},
                      {"name":"Парирование","kind":"reaction","text":"+4 к КД."}]})J"),
         {"bonuses 26 (+8) СИЛ", "defs Спасброски = ТЕЛ +13", "defs Навыки = Внимательность +8",
          "defs Уязвимость к урону = излучение", "defs Сопротивление урону = холод", "defs Иммунитет к урону = огонь",
          "defs Иммунитет к состояниям = отравлен", "defs Чувства = истинное зрение 120 фт", "defs Языки = Инфернальный",
          "defs Опасность = 20 (25\u00A0000 опыта)", "caption Действия", "text(rule) Укус. | Кусает.", "caption Реакции",
          "text(rule) Парирование. | +4 к КД.", "caption Легендарные действия",
          "line Может совершить 3 легендарных действия за раунд, выбирая из вариантов ниже: по одному и только в конце "
          "хода другого существа. Потраченные действия восстанавливаются в начале его хода.",
          "text(rule) Хвост. | Бьёт."},
         {"caption Бонусные действия"}},
    };
    // The counter gives each record an id of its own, from hb-1 upwards in table order.
    int n = 0;
    for (const auto& c : cases) {
        Json rec = c.record;
        rec["id"] = "hb-" + std::to_string(++n);
        rec["name"] = "Самоделка";
        const TemplatePtr t = makeTemplate(c.kind, rec);
        Json blocks;
        ASSERT_NO_THROW(blocks = entryDetailBlocks(*t, lib())) << rec.dump();
        // The shape is checked before the lines are rendered, so a malformed block is reported
        // with its JSON as well as by any prefix that then fails. The record's dump serves as the
        // label because all of them share one name.
        checkShape(blocks, rec.dump());
        const auto lines = rendered(blocks);
        expectInOrder(lines, c.inOrder, rec.dump());
        expectNone(lines, c.absent, rec.dump());
    }
}
