// Spell slots of single and multiclass casters, pact magic, casting classes,
// spell cards, components, casting-time kinds, spellbook statuses, feat spells and
// the prepared-spell limit, the cantrips and spells known by the class tables.
#include "engine/spellcasting.h"
#include "core/builtin_packs.h"
#include "engine/formula.h"
#include "engine/spellbook.h"
#include "test_sheet_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>

using namespace vm;
using namespace sheet_test;

namespace {

using Slots = std::vector<int>;
using Mix = std::vector<CasterLevels>;

// The progression string fills the first two fields of the entry, so a test needs no real class
// id. The cases are told apart by progression and level alone.
CasterLevels cl(const char* progression, int level) { return {progression, progression, level}; }

}  // namespace

// Checks a hero with one casting class, where the class's own table is read directly. A result
// lists the number of slots by spell level, first level at index 0, and it ends at the highest
// level that has slots. {4, 2} thus means four first-level and two second-level slots, and an
// empty vector means no slots, not a row of zeros.
TEST(SpellSlots, SingleClassTables) {
    struct Case {
        const char* progression;
        int level;
        Slots slots;
    };
    // The rows sit mostly on levels where a table changes, with a row just below the first slots:
    // half is empty at 1 and has {2} at 2, third is empty at 2 and has {2} at 3. Level 0 gives an
    // empty result instead of an error. Pact levels give nothing here because pact slots come from
    // pactMagicFor, which has its own test below.
    const std::vector<Case> cases = {
        {"full", 1, {2}},
        {"full", 3, {4, 2}},
        {"full", 5, {4, 3, 2}},
        {"full", 9, {4, 3, 3, 3, 1}},
        {"full", 17, {4, 3, 3, 3, 2, 1, 1, 1, 1}},
        {"full", 18, {4, 3, 3, 3, 3, 1, 1, 1, 1}},
        {"full", 20, {4, 3, 3, 3, 3, 2, 2, 1, 1}},
        {"full", 25, {4, 3, 3, 3, 3, 2, 2, 1, 1}},  // clamped to 20
        {"full", 0, {}},
        {"half", 1, {}},
        {"half", 2, {2}},
        {"half", 5, {4, 2}},
        {"half", 9, {4, 3, 2}},
        {"half", 17, {4, 3, 3, 3, 1}},
        {"half", 20, {4, 3, 3, 3, 2}},
        {"third", 2, {}},
        {"third", 3, {2}},
        {"third", 7, {4, 2}},
        {"third", 13, {4, 3, 2}},
        {"third", 19, {4, 3, 3, 1}},
        {"artificer", 1, {2}},  // unlike the half table
        {"artificer", 2, {2}},
        {"artificer", 5, {4, 2}},
        {"pact", 5, {}},
        {"none", 5, {}},
    };
    // One row is run at a time with a trace of progression and level, so a failure names the row
    // although the expectation is shared.
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.progression) + " " + std::to_string(k.level));
        EXPECT_EQ(spellSlotsFor({cl(k.progression, k.level)}), k.slots);
    }
}

// Checks how several classes combine. With two or more slot casters the contributions are added to
// one caster level and looked up in the full table; with just one left, that class reads its own
// table. The difference shows for a half caster at 5: alone he has {4, 2}, but his share in a mix
// is only 2 caster levels.
TEST(SpellSlots, MulticlassCasterLevel) {
    struct Case {
        const char* name;
        Mix mix;
        Slots slots;
    };
    // Rounding must happen before adding. Two half casters at 3 give 1 + 1 = 2 and so {3}; halving
    // the sum 6 would give 3 and so {4, 2}. In the row with three classes the shares are 4 + 1 + 1
    // = 6, which is {4, 3, 3}. Entries of progression pact or none neither add levels nor count as
    // a second slot caster.
    const std::vector<Case> cases = {
        // Half casters round down class by class: 2 + 2 = caster level 4.
        {"paladin 5 / ranger 5", {cl("half", 5), cl("half", 5)}, {4, 3}},
        {"paladin 3 / ranger 3", {cl("half", 3), cl("half", 3)}, {3}},
        {"paladin 1 / ranger 1", {cl("half", 1), cl("half", 1)}, {}},
        {"cleric 3 / paladin 3", {cl("full", 3), cl("half", 3)}, {4, 3}},
        {"wizard 10 / cleric 10", {cl("full", 10), cl("full", 10)}, {4, 3, 3, 3, 3, 2, 2, 1, 1}},
        // Thirds likewise: 0 + 0.
        {"two third casters at 2", {cl("third", 2), cl("third", 2)}, {}},
        {"wizard 4 / paladin 2 / third 3", {cl("full", 4), cl("half", 2), cl("third", 3)}, {4, 3, 3}},
        // Artificer halves round up: 3 + 1 + 1 = 5.
        {"wizard 3 / artificer 1 / artificer 2", {cl("full", 3), cl("artificer", 1), cl("artificer", 2)}, {4, 3, 2}},
        // A pact caster is not a slot caster: the sorcerer uses his own table.
        {"warlock 5 / sorcerer 3", {cl("pact", 5), cl("full", 3)}, {4, 2}},
        {"warlock 2 / paladin 2", {cl("pact", 2), cl("half", 2)}, {2}},
        {"none / wizard 2", {cl("none", 7), cl("full", 2)}, {3}},
        {"warlock alone", {cl("pact", 9)}, {}},
        {"nobody", {}, {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(spellSlotsFor(k.mix), k.slots);
    }
}

// The two numbers of PactMagic are the count of slots and their common spell level. The level
// climbs to 5 at pact level 9 and stays there, while the count goes from 1 to 2 at level 2, to 3
// at level 11 and to 4 at level 17. Full caster levels beside the pact do not change the result.
TEST(PactMagic, SlotsAndLevelByPactLevels) {
    struct Case {
        Mix mix;
        std::optional<PactMagic> pact;
    };
    // No pact class gives nullopt, both for a full caster and for an empty mix. A caller can so
    // tell a hero without pact magic from one with a count of zero.
    const std::vector<Case> cases = {
        {{cl("pact", 1)}, PactMagic{1, 1}},
        {{cl("pact", 2)}, PactMagic{2, 1}},
        {{cl("pact", 3)}, PactMagic{2, 2}},
        {{cl("pact", 5), cl("full", 3)}, PactMagic{2, 3}},
        {{cl("pact", 9)}, PactMagic{2, 5}},
        {{cl("pact", 10)}, PactMagic{2, 5}},
        {{cl("pact", 11)}, PactMagic{3, 5}},
        {{cl("pact", 16)}, PactMagic{3, 5}},
        {{cl("pact", 17)}, PactMagic{4, 5}},
        {{cl("pact", 20)}, PactMagic{4, 5}},
        {{cl("full", 20)}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& k : cases) {
        // The last case has an empty mix, so the trace must test for that before it reads the
        // first element.
        SCOPED_TRACE(k.mix.empty() ? 0 : k.mix[0].level);
        EXPECT_EQ(pactMagicFor(k.mix), k.pact);
    }
}

namespace {

// Shared library for the tests of sheets, cards, statuses and feats. GoogleTest builds a new
// fixture object for each test, so a class or spell that one test puts into the library is gone
// before the next one starts.
class Casting : public ::testing::Test {
protected:
    // Adds homebrew records to the base library for situations the tests below need: a caster
    // without slots, a spell with both a save and an attack tag, a formula that fails, and two
    // feats that grant spells in different ways.
    void SetUp() override {
        lib = baseLibrary();
        // A caster with the progression "none": a DC and attack, no slots.
        put(lib, TemplateKind::Class,
            Json{{"id", "hb-class-seer"}, {"name", "Провидец"}, {"hitDie", 8}, {"saveProficiencies", {"wis"}},
                 {"spellcasting", Json{{"type", "known"}, {"ability", "wis"}, {"slotProgression", "none"}}}});
        // Carries a save and the attack tag together, so the card has to choose between them. Its
        // list names only the cleric, which also makes it a spell off the seer's list in the
        // status test.
        put(lib, TemplateKind::Spell,
            Json{{"id", "hb-spell-gaze"}, {"name", "Взор"}, {"level", 1}, {"school", "enchantment"},
                 {"classes", {"cleric"}}, {"castingTime", "1 реакция"}, {"range", ""}, {"components", "В"},
                 {"duration", "Мгновенная"}, {"save", "wis"}, {"tags", {"атака", "контроль"}}});
        // The formula uses the name spellLevel, which the card's evaluation rejects. The record
        // itself goes into the library without complaint; the error appears only when the card is
        // built.
        put(lib, TemplateKind::Spell,
            Json{{"id", "hb-spell-broken"}, {"name", "Сломанное"}, {"level", 1}, {"school", "evocation"},
                 {"classes", {"cleric"}}, {"castingTime", "1 действие"}, {"range", ""}, {"components", "В"},
                 {"duration", "Мгновенная"}, {"damageFormula", "1d6 + spellLevel"}});
        // The class of this grant is fixed to the wizard, so a class stored with the hero's choice
        // must not replace it.
        put(lib, TemplateKind::Feat,
            Json{{"id", "hb-feat-adept"}, {"name", "Посвящённый"}, {"text", ""},
                 {"spellGrant", Json{{"cantrips", 1}, {"level1", 1}, {"classRef", "wizard"}, {"oncePerRest", true}}}});
        // The counterpart with a free class choice. It grants two cantrips, so a hero who has
        // picked one still owes one.
        put(lib, TemplateKind::Feat,
            Json{{"id", "hb-feat-free"}, {"name", "Самоучка"}, {"text", ""},
                 {"spellGrant", Json{{"cantrips", 2}, {"level1", 1}, {"chooseClass", true}}}});
    }
    // Filled in SetUp. It is protected because the body of each TEST_F is a member of a class
    // derived from the fixture and must reach it.
    Library lib;
};

}  // namespace

// Checks that computeSheet makes one casting entry per class with spellcasting, and that the
// totals agree with the listed sources. The race id is unknown to the library, so the ability
// scores count exactly as given.
TEST_F(Casting, CastingClassesSaveDcAndAttack) {
    // Bard 1, CHA 16: 8 + 2 + 3 and +5.
    Character bard = hero("no-such-race", {{"bard", 1}}, abilities(10, 10, 10, 10, 10, 16));
    Sheet s = computeSheet(bard, lib);
    // The fatal check stops the test when the list has another size, so the indexing below stays
    // within bounds.
    ASSERT_EQ(s.spellcasting.size(), 1u);
    EXPECT_EQ(s.spellcasting[0].classId, "bard");
    EXPECT_EQ(s.spellcasting[0].ability, "cha");
    // The parts must add up to the total: 8 + 2 + 3 = 13. The attack bonus has the same parts
    // without the base 8.
    expectSourced(s.spellcasting[0].saveDC, 13, {{"база", 8}, {"БМ", 2}, {"ХАР", 3}});
    expectSourced(s.spellcasting[0].spellAttack, 5, {{"БМ", 2}, {"ХАР", 3}});
    EXPECT_EQ(s.spellSlots, (Slots{2}));

    // Fighter 4 / seer 1 / wizard 4 (total 9, PB 4), WIS 8, INT 14: one entry per
    // casting class in class order, each with the hero's proficiency bonus.
    Character multi = hero("no-such-race", {{"fighter", 4}, {"hb-class-seer", 1}, {"wizard", 4}},
                           abilities(10, 10, 10, 14, 8, 10));
    s = computeSheet(multi, lib);
    ASSERT_EQ(s.spellcasting.size(), 2u);
    EXPECT_EQ(s.spellcasting[0].className, "Провидец");
    // 8 + 4 − 1 = 11. The seer has only one level, so a bonus taken from the class level would be
    // 2 and the DC 9; the 4 shows that the hero's total level is used. A negative modifier is
    // listed as a source like a positive one.
    expectSourced(s.spellcasting[0].saveDC, 11, {{"база", 8}, {"БМ", 4}, {"МДР", -1}});
    expectSourced(s.spellcasting[1].spellAttack, 6, {{"БМ", 4}, {"ИНТ", 2}});
    EXPECT_EQ(s.spellSlots, (Slots{4, 3})) << "the seer has no slots; the wizard uses his own table";
}

// Follows spellCardStats through its kinds of lines: save DC, healing, attack with damage, and a
// failing formula. Then it repeats the dice lines for a hero who has no casting class to take a
// modifier from.
TEST_F(Casting, SpellCardLines) {
    // Cleric 3, WIS 16 (PB 2): DC 13, attack +5.
    Character cleric = hero("no-such-race", {{"cleric", 3}}, abilities(10, 10, 10, 10, 16, 10));
    Sheet s = computeSheet(cleric, lib);
    // A save wins over the attack tag.
    auto lines = spellCardStats(*lib.get(TemplateKind::Spell, "hb-spell-gaze"), s, true);
    // Exactly one line: the save DC suppresses the attack bonus that the tag would otherwise
    // bring, and a spell without a formula adds no damage line.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].label, "СЛ МДР");
    EXPECT_EQ(std::get<double>(lines[0].value), 13);
    ASSERT_TRUE(lines[0].sources);
    // The three sources are the base, the proficiency bonus and the ability modifier, the same
    // parts the sheet lists for this DC.
    EXPECT_EQ(lines[0].sources->size(), 3u);
    // Healing with spellMod.
    lines = spellCardStats(*lib.get(TemplateKind::Spell, "cure-wounds"), s, false);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].label, "Лечение");
    // The formula's spellMod is replaced by the number 3 from WIS 16, and the die is written with
    // the Cyrillic letter к. The expected text must use that letter too, since a Latin d or k
    // would not compare equal.
    EXPECT_EQ(std::get<std::string>(lines[0].value), "1к8+3");
    EXPECT_FALSE(lines[0].sources);
    // A spell of another list uses the first casting class.
    lines = spellCardStats(*lib.get(TemplateKind::Spell, "fire-bolt"), s, false);
    // Fire bolt is not on the cleric's list, yet it gets an attack line: 2 + 3 = 5 from the
    // cleric's entry. The order matters here, attack first and damage second.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].label, "Бонус атаки");
    EXPECT_EQ(std::get<double>(lines[0].value), 5);
    EXPECT_EQ(std::get<std::string>(lines[1].value), "1к10");
    // A formula error reaches the caller.
    EXPECT_THROW(spellCardStats(*lib.get(TemplateKind::Spell, "hb-spell-broken"), s, false), FormulaError);

    // Without a casting class: no DC or attack line, spellMod counts 0, and the
    // invocation does not add it.
    Character fighter = hero("no-such-race", {{"fighter", 3}}, abilities(10, 10, 10, 10, 16, 18),
                             Json{{"invocations", {"agonizing-blast"}}});
    s = computeSheet(fighter, lib);
    // A null result means that there is no casting class to take numbers from, and it is what the
    // card lines below depend on.
    EXPECT_EQ(castingClassForSpell(*lib.spell("eldritch-blast"), s), nullptr);
    lines = spellCardStats(*lib.get(TemplateKind::Spell, "eldritch-blast"), s, true);
    // The hero has CHA 18 and the invocation, so a modifier counted by mistake would show as +4.
    // Only the bare die is expected, and no attack line stands before it.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(std::get<std::string>(lines[0].value), "1к10");
    lines = spellCardStats(*lib.get(TemplateKind::Spell, "healing-word"), s, false);
    // WIS 16 would add 3 here. With no casting class spellMod is 0, and the zero is left out of
    // the text instead of being written as +0.
    EXPECT_EQ(std::get<std::string>(lines[0].value), "1к4");
}

// Checks the path from a chosen invocation to the sheet's damage modifiers and from there to one
// spell's damage line, with a negative modifier to test the sign.
TEST_F(Casting, InvocationAddsTheCastingModifierToItsSpell) {
    // Warlock 3, CHA 8: the modifier is written with its sign, -1.
    Character w = hero("no-such-race", {{"warlock", 3}}, abilities(10, 10, 10, 10, 10, 8),
                       Json{{"invocations", {"devils-sight", "agonizing-blast", "no-such-invocation"}}});
    Sheet s = computeSheet(w, lib);
    // Three invocations are chosen and one entry results: the second one changes damage, the first
    // does not, and the unknown id is passed over without an error.
    ASSERT_EQ(s.spellDamageMods.size(), 1u);
    auto lines = spellCardStats(*lib.get(TemplateKind::Spell, "eldritch-blast"), s, true);
    ASSERT_EQ(lines.size(), 2u);
    // The card text uses the typographic minus sign, while the source value below it uses the
    // plain hyphen in "-1". The two characters differ on purpose of the comparison, so neither
    // expectation can be copied from the other.
    EXPECT_EQ(std::get<std::string>(lines[1].value), "1к10−1");
    EXPECT_EQ(*lines[1].sources, (std::vector<StatSource>{{"кость", std::string("1к10")},
                                                          {"Агонизирующий взрыв (ХАР)", std::string("-1")}}));
    // Another spell is untouched.
    lines = spellCardStats(*lib.get(TemplateKind::Spell, "hunger-of-hadar"), s, true);
    // The DC line comes first and the damage stays 2к6. If the modifier applied to all of the
    // warlock's spells, the second line would end in −1.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].label, "СЛ ЛОВ");
    EXPECT_EQ(std::get<std::string>(lines[1].value), "2к6");
}

// Checks how a free text is turned into component keys. Letters and full words both count, upper
// or lower case, and the keys come out in the order verbal, somatic, material.
TEST(SpellComponents, ReadsLettersAndWords) {
    struct Case {
        const char* text;
        std::vector<std::string> keys;
    };
    // A letter counts only when it stands as a word of its own: "м." is still material despite the
    // full stop, but "ВС" is a different word and yields nothing. An empty text gives an empty
    // list.
    const std::vector<Case> cases = {
        {"В, С, М (щепотка серы)", {"verbal", "somatic", "material"}},
        {"В", {"verbal"}},
        {"С, М (серебряная пыль в мешочке)", {"somatic", "material"}},  // "в" inside brackets is not a word
        {"вербальный и соматический", {"verbal", "somatic"}},
        {"м.", {"material"}},
        {"ВС", {}},
        {"", {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.text);
        std::vector<std::string> keys;
        for (const auto& c : spellComponents(k.text)) keys.push_back(c.key);
        EXPECT_EQ(keys, k.keys);
    }
    // The loop above compares keys only. This line compares the whole record, so the displayed
    // name and the hint are checked as well.
    EXPECT_EQ(spellComponents("м")[0], (SpellComponent{"material", "Материальный", "нужны компоненты или фокус"}));
}

// The kind is found by looking for a word inside the text, so a leading number, a capital letter
// or a condition after the comma does not matter. Whatever names neither a bonus action nor a
// reaction falls back to "action", including a minute and an empty text.
TEST(CastingTimeKind, BonusReactionOrAction) {
    struct Case {
        const char* time;
        const char* kind;
    };
    for (const Case& k : {Case{"1 бонусное действие", "bonus"}, Case{"Бонусное действие", "bonus"},
                          Case{"1 реакция, когда вы получаете урон", "reaction"}, Case{"1 действие", "action"},
                          Case{"1 минута", "action"}, Case{"", "action"}}) {
        // Only the casting time is set on a fresh template, which shows that the kind depends on
        // no other field.
        SpellTemplate sp;
        sp.castingTime = k.time;
        EXPECT_EQ(castingTimeKind(sp), k.kind) << k.time;
    }
}

// The reverse question to the slot tables: at which class level the first slot of a spell level
// appears. It must agree with them: the half table first has a fifth-level slot at 17 and the
// third table a second-level slot at 7. Nullopt means that no level brings such a slot.
TEST(MinClassLevelForSpell, ByProgression) {
    struct Case {
        const char* progression;
        int spellLevel;
        std::optional<int> level;
    };
    // Cantrips need no slot, so the full progression answers 0 for spell level 0. The progression
    // "none" answers nullopt even there, and this keeps "from the start" apart from "not at all".
    const std::vector<Case> cases = {
        {"full", 0, 0}, {"full", 3, 5},  {"full", 9, 17}, {"pact", 5, 9},          {"half", 1, 2},
        {"half", 3, 9}, {"half", 5, 17}, {"half", 6, std::nullopt}, {"artificer", 1, 1}, {"artificer", 2, 5},
        {"third", 2, 7}, {"third", 4, 19}, {"third", 5, std::nullopt}, {"none", 0, std::nullopt},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.progression) + " " + std::to_string(k.spellLevel));
        EXPECT_EQ(minClassLevelForSpell(k.progression, k.spellLevel), k.level);
    }
}

// Checks the state in which the spellbook shows a spell. The expected fields are the state, a flag
// that is true when the spell is on none of the hero's class lists, and the class level that would
// open it, when there is one.
TEST_F(Casting, SpellbookStatuses) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, int>> classes;
        const char* spell;
        SpellStatus status;
    };
    // Revivify is a third-level spell, which a cleric gets at 5 and a paladin at 9, so the mix of
    // both reports 5. A fighter's fireball has the flag set and no level, because gaining levels
    // would not help. The last row shows that a known spell is "known" even for a class without a
    // list.
    const std::vector<Case> cases = {
        {"wizard 4, third-level spell", {{"wizard", 4}}, "fireball", {"locked", false, 5}},
        {"wizard 5, third-level spell", {{"wizard", 5}}, "fireball", {"open", false, std::nullopt}},
        {"paladin 9, on his list", {{"paladin", 9}}, "revivify", {"open", false, std::nullopt}},
        {"paladin 8, on his list", {{"paladin", 8}}, "revivify", {"locked", false, 9}},
        {"cleric 1 / paladin 2: the smaller need", {{"cleric", 1}, {"paladin", 2}}, "revivify", {"locked", false, 5}},
        {"fighter", {{"fighter", 5}}, "fireball", {"locked", true, std::nullopt}},
        {"cantrip", {{"wizard", 1}}, "fire-bolt", {"open", false, std::nullopt}},
        {"caster without a table", {{"hb-class-seer", 20}}, "hb-spell-gaze", {"locked", true, std::nullopt}},
        {"known", {{"fighter", 1}}, "magic-missile", {"known", false, std::nullopt}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // All the heroes know magic missile, but only the last case asks about it, so the other
        // statuses come from class and level alone.
        Character c = hero("no-such-race", k.classes, abilities(10, 10, 10, 10, 10, 10),
                           Json{{"knownSpells", {"magic-missile"}}});
        SpellAccess access = spellAccessContext(c, lib);
        EXPECT_EQ(spellStatus(*lib.get(TemplateKind::Spell, k.spell), access), k.status);
    }
    // A class on the list that casts without a table: locked, no level opens it.
    put(lib, TemplateKind::Spell,
        Json{{"id", "hb-spell-sight"}, {"name", "Зрение"}, {"level", 1}, {"school", "divination"},
             {"classes", {"hb-class-seer"}}, {"castingTime", "1 действие"}, {"range", ""}, {"components", "В"},
             {"duration", "1 минута"}});
    // Compare this with the seer's row in the table: there the spell was off his list and the flag
    // was true. Here it is on his list, so the flag is false, but the progression "none" still has
    // no level to offer.
    Character seer = hero("no-such-race", {{"hb-class-seer", 5}}, abilities(10, 10, 10, 10, 10, 10));
    EXPECT_EQ(spellStatus(*lib.get(TemplateKind::Spell, "hb-spell-sight"), spellAccessContext(seer, lib)),
              (SpellStatus{"locked", false, std::nullopt}));
}

// Checks how stored feat choices become grants, and then which of the granted spells the hero
// really has. The choices deliberately hold an unknown feat, an unknown spell, a spell of too high
// a level and one cantrip too many.
TEST_F(Casting, FeatSpellGrants) {
    Character c = hero("no-such-race", {{"fighter", 4}}, abilities(10, 10, 10, 10, 10, 10),
                       Json{{"feats", {"hb-feat-adept", "hb-feat-free", "no-such-feat"}},
                            {"featSpells",
                             Json{{"hb-feat-adept", Json{{"classRef", "cleric"},
                                                         {"spells", {"fire-bolt", "ray-of-frost", "no-such-spell",
                                                                     "fireball", "magic-missile"}}}},
                                  {"hb-feat-free", Json{{"classRef", "bard"}, {"spells", {"light"}}}}}}});
    const auto grants = featSpellGrants(c, lib);
    // Two grants for three feats: the unknown feat id is skipped, and the others keep the order in
    // which the hero has them.
    ASSERT_EQ(grants.size(), 2u);
    const FeatSpellGrant& adept = grants[0];
    EXPECT_EQ(adept.featName, "Посвящённый");
    EXPECT_EQ(adept.classRef, "wizard") << "the grant's class wins over the chosen one";
    EXPECT_TRUE(adept.classOptions.empty());
    // The chosen ids are sorted by spell level. The unknown id and the third-level fireball drop
    // out of both lists, but the surplus cantrip stays in this one.
    EXPECT_EQ(adept.cantrips, (std::vector<std::string>{"fire-bolt", "ray-of-frost"}));
    EXPECT_EQ(adept.level1, (std::vector<std::string>{"magic-missile"}));
    // One cantrip is granted and two are chosen. The number still to pick stops at 0 instead of
    // becoming −1.
    EXPECT_EQ(adept.needCantrips, 0);
    EXPECT_EQ(adept.needLevel1, 0);
    // The ability follows the grant's class: INT for the wizard here, CHA for the bard in the
    // second feat. The hero himself is a fighter with no casting ability.
    EXPECT_EQ(adept.ability, "int");
    const FeatSpellGrant& free = grants[1];
    EXPECT_EQ(free.classRef, "bard");
    EXPECT_EQ(free.ability, "cha");
    // Two granted less one chosen leaves 1. For the first-level spell nothing is chosen, so the
    // full 1 is still open.
    EXPECT_EQ(free.needCantrips, 1);
    EXPECT_EQ(free.needLevel1, 1);
    // A feat with a free class choice offers the same list as casterClassOptions, while the fixed
    // one above offers no options.
    EXPECT_EQ(free.classOptions, casterClassOptions(lib));
    // Only the first cantrip of the adept counts.
    EXPECT_EQ(grantedSpellIds(c, lib), (std::vector<std::string>{"fire-bolt", "magic-missile", "light"}));
    // The status must follow the granted ids, not the raw choices. The surplus ray of frost is
    // therefore locked for this fighter although it is stored with the feat.
    SpellAccess access = spellAccessContext(c, lib);
    EXPECT_EQ(spellStatus(*lib.get(TemplateKind::Spell, "magic-missile"), access).status, "known");
    EXPECT_EQ(spellStatus(*lib.get(TemplateKind::Spell, "ray-of-frost"), access).status, "locked");
}

// The order is by the Russian name, not by id: the wizard comes second as "Волшебник". The
// homebrew seer is included because a spellcasting block is enough, even without slots; classes
// that do not cast are absent.
TEST_F(Casting, CasterClassOptionsInRussianOrder) {
    std::vector<std::string> names;
    for (const auto& o : casterClassOptions(lib)) names.push_back(o.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Бард", "Волшебник", "Друид", "Жрец", "Колдун", "Паладин", "Провидец",
                                               "Следопыт", "Чародей"}));
}

// The limit comes from the class's own formula and the hero's modifier. Nullopt means that the
// hero does not prepare spells, which differs from a limit of zero.
TEST_F(Casting, PreparedSpellLimit) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, int>> classes;
        Json scores;
        std::optional<int> limit;
    };
    // Worked out: cleric 1 with WIS 6 has −2 + 1 = −1, raised to 1. Paladin 5 with CHA 16 has 3
    // plus half his level rounded down, 3 + 2 = 5. The wizard 3 has 3 + 3 = 6, where the total
    // level 8 would give 11.
    const std::vector<Case> cases = {
        // At least one, however low the score.
        {"cleric 1, WIS 8", {{"cleric", 1}}, abilities(10, 10, 10, 10, 8, 10), 1},
        {"cleric 1, WIS 6", {{"cleric", 1}}, abilities(10, 10, 10, 10, 6, 10), 1},
        {"paladin 5, CHA 16", {{"paladin", 5}}, abilities(10, 10, 10, 10, 10, 16), 5},
        {"paladin 3, CHA 10", {{"paladin", 3}}, abilities(10, 10, 10, 10, 10, 10), 1},
        // The level is that class's, not the total.
        {"fighter 5 / wizard 3, INT 16", {{"fighter", 5}, {"wizard", 3}}, abilities(10, 10, 10, 16, 10, 10), 6},
        // The first casting class decides: a bard knows spells.
        {"bard 2 / wizard 3", {{"bard", 2}, {"wizard", 3}}, abilities(10, 10, 10, 16, 10, 10), std::nullopt},
        {"fighter", {{"fighter", 5}}, abilities(10, 10, 10, 16, 10, 10), std::nullopt},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Character c = hero("no-such-race", k.classes, k.scores);
        // The sheet must be computed from the same hero and library, as the limit needs the
        // ability modifiers as well as the class levels.
        EXPECT_EQ(preparedSpellLimit(c, computeSheet(c, lib), lib), k.limit);
    }
    // Known and prepared ids are counted together. Healing word, guiding bolt and revivify remain,
    // so 3: guidance is a cantrip, guiding bolt stands in both lists but counts once, and the
    // unknown id is dropped.
    Character c = hero("no-such-race", {{"cleric", 1}}, abilities(10, 10, 10, 10, 10, 10),
                       Json{{"knownSpells", {"healing-word", "guidance", "guiding-bolt"}},
                            {"preparedSpells", {"guiding-bolt", "no-such-spell", "revivify"}}});
    EXPECT_EQ(preparedSpellCount(c, lib), 3) << "cantrips, repeats and unknown ids do not count";
}

// ---- spells from class features ----

namespace {

using Ids = std::vector<std::string>;

// The built-in index with the SRD pack's spells: the subclass lists name spells of both.
struct ClassFeatureSpells : ::testing::Test {
    // Pack spells are added only where the library lacks the id, so a built-in record is kept when
    // both have the spell.
    void SetUp() override {
        lib = baseLibrary();
        const auto pack = builtinPackText("srd-5e");
        // A fatal failure in SetUp makes GoogleTest skip the test body. Without the pack the tests
        // would otherwise report missing spells one after another.
        ASSERT_TRUE(pack);
        const Json packJson = Json::parse(*pack);
        for (const auto& sp : packJson["templates"]["spells"])
            if (!lib.get(TemplateKind::Spell, sp["id"].get<std::string>())) put(lib, TemplateKind::Spell, sp);
    }
    // Looks up the spell and builds the access context afresh for the given hero, so no state is
    // carried from one call to the next.
    SpellStatus status(const Character& c, const std::string& spell) {
        const Template* t = lib.get(TemplateKind::Spell, spell);
        if (!t) {
            // ASSERT macros return without a value and cannot be used in a function that returns
            // one. The failure is recorded here and an empty status goes back, so the test
            // continues with its next check.
            ADD_FAILURE() << "no spell " << spell;
            return {};
        }
        return spellStatus(*t, spellAccessContext(c, lib));
    }
    Library lib;
};

// WIS and CHA are both 16, so clerics, druids, paladins and warlocks share one helper and each has
// a good casting score.
Character caster(std::vector<std::pair<std::string, int>> classes, Json choices = Json::object()) {
    return hero("human", std::move(classes), abilities(10, 10, 10, 10, 16, 16), std::move(choices));
}

}  // namespace

// Checks which spells class features keep prepared at a given class level. The lists are compared
// as vectors, so the order counts too: by class, then by the level at which the spells are gained.
TEST_F(ClassFeatureSpells, DomainAndOathSpellsByClassLevel) {
    struct Case {
        std::vector<std::pair<std::string, int>> classes;
        Ids always;
    };
    // The lists are cumulative, and a step adds two spells. The cleric's steps are finished at
    // level 9 with ten spells, the paladin's at level 17.
    const Ids life1 = {"bless", "cure-wounds"};
    const Ids life3 = {"bless", "cure-wounds", "lesser-restoration", "spiritual-weapon"};
    const Ids life9 = {"bless",      "cure-wounds",       "lesser-restoration", "spiritual-weapon",
                       "beacon-of-hope", "revivify",      "death-ward",         "guardian-of-faith",
                       "mass-cure-wounds", "raise-dead"};
    const Ids oath5 = {"protection-from-evil-and-good", "sanctuary", "lesser-restoration", "zone-of-truth"};
    const Ids oath17 = {"protection-from-evil-and-good", "sanctuary",          "lesser-restoration",
                        "zone-of-truth",                 "beacon-of-hope",     "dispel-magic",
                        "freedom-of-movement",           "guardian-of-faith",  "commune",
                        "flame-strike"};
    // Levels between two steps must give the list of the step below: a cleric 4 has that of 3, a
    // paladin 8 that of 5. A cleric 20 has no more than a cleric 9. The paladin 2 shows that the
    // list is empty before the feature arrives.
    const Case cases[] = {
        {{{"cleric", 1}}, life1},
        {{{"cleric", 2}}, life1},
        {{{"cleric", 4}}, life3},
        {{{"cleric", 9}}, life9},
        {{{"cleric", 20}}, life9},
        {{{"paladin", 2}}, {}},
        {{{"paladin", 3}}, {"protection-from-evil-and-good", "sanctuary"}},
        {{{"paladin", 8}}, oath5},
        {{{"paladin", 17}}, oath17},
        // Each class by its own level; a spell on both lists once, at the first class's place.
        {{{"fighter", 10}, {"cleric", 3}}, life3},
        {{{"cleric", 1}, {"paladin", 5}},
         {"bless", "cure-wounds", "protection-from-evil-and-good", "sanctuary", "lesser-restoration", "zone-of-truth"}},
        // Circle spells wait for the land; the fiend's list is never prepared.
        {{{"druid", 9}}, {}},
        {{{"warlock", 20}}, {}},
    };
    for (const auto& c : cases) {
        // The cases have no name, so one is put together from classes and levels, such as "cleric
        // 1 paladin 5", to identify a failing row.
        std::string name;
        for (const auto& [cls, level] : c.classes) name += cls + " " + std::to_string(level) + " ";
        SCOPED_TRACE(name);
        EXPECT_EQ(alwaysPreparedSpellIds(caster(c.classes), lib), c.always);
    }
}

// Follows domain spells through the places that treat them specially: the count, the status, the
// granted ids and the buttons of the spellbook. Bless is both a domain spell and one prepared by
// hand, so the overlap is tested as well.
TEST_F(ClassFeatureSpells, AlwaysPreparedAreKnownUncountedAndKept) {
    // Cleric 3 who also prepared bless by hand and two spells of his own.
    const Character c = caster({{"cleric", 3}}, Json{{"preparedSpells", {"bless", "healing-word", "aid"}}});
    EXPECT_EQ(preparedSpellCount(c, lib), 2) << "bless is a domain spell and does not count";
    const SpellStatus bless = status(c, "bless");
    // The fourth field is true for a spell that a feature keeps prepared. Healing word below is
    // also "known", but with false, since the hero prepared it himself and may drop it.
    EXPECT_EQ(bless, (SpellStatus{"known", false, std::nullopt, true}));
    EXPECT_EQ(status(c, "spiritual-weapon"), (SpellStatus{"known", false, std::nullopt, true}));
    EXPECT_EQ(status(c, "healing-word"), (SpellStatus{"known", false, std::nullopt, false}));
    // The domain's 5th-level pair is a cleric 5's.
    EXPECT_EQ(status(c, "beacon-of-hope"), (SpellStatus{"locked", false, 5, false}));
    // They are on the combat sheet's list, after the hero's own.
    const Ids granted = grantedSpellIds(c, lib);
    // Only the spells given by the domain are listed. Healing word and aid are the hero's own
    // picks and do not appear, while bless appears once although it was also picked.
    EXPECT_EQ(granted, (Ids{"bless", "cure-wounds", "lesser-restoration", "spiritual-weapon"}));

    // The spellbook offers no button to drop them; the rest keep theirs.
    const Sheet sheet = computeSheet(c, lib);
    const SpellbookCaster book = spellbookCaster(c, sheet, lib);
    // The limit is 3 + 3 = 6 from the WIS modifier and the cleric level. The 2 is the count from
    // above, so domain spells take no place in the spellbook either.
    EXPECT_EQ(spellbookCounter(book), "Подготовлено: 2 / 6");
    const auto rows = spellbookRows(c, lib);
    for (const auto& r : rows) {
        // Bless was also picked by hand and cure wounds was not. Both must act alike: an empty
        // label and an empty patch, so that a click could not change the hero.
        if (r.spell->id == "bless" || r.spell->id == "cure-wounds") {
            EXPECT_EQ(pickLabel(r, book), "") << r.spell->id;
            EXPECT_TRUE(pickPatch(c, r, book).empty()) << r.spell->id;
        }
        if (r.spell->id == "aid") {
            EXPECT_EQ(pickLabel(r, book), "Убрать");
        }
    }

    // An oath spell off the paladin's list (sanctuary is a cleric's) is the paladin's all the same.
    const Character pal = caster({{"paladin", 3}});
    // The second field is false although the paladin's list lacks the spell: the oath makes it
    // count as his. The paladin has picked nothing, so the count below is 0 despite his oath
    // spells.
    EXPECT_EQ(status(pal, "sanctuary"), (SpellStatus{"known", false, std::nullopt, true}));
    EXPECT_EQ(preparedSpellCount(pal, lib), 0);
}

// Covers the life of a feature that needs a choice: not available yet, open, picked, picked with
// an unknown value, and stored. The spells depend on the pick and on the druid's level together.
TEST_F(ClassFeatureSpells, CircleOfTheLandFollowsThePickedLand) {
    // Before level 3 there is nothing to pick.
    EXPECT_TRUE(featureSpellChoices(caster({{"druid", 2}}), lib).empty());
    // The patch function checks the level itself, so a valid land is refused as long as the
    // feature has not been gained.
    EXPECT_TRUE(featureOptionPatch(caster({{"druid", 2}}), lib, "circle-spells", "forest").empty());

    const Character unpicked = caster({{"druid", 5}});
    const auto choices = featureSpellChoices(unpicked, lib);
    ASSERT_EQ(choices.size(), 1u);
    // The choice carries class and feature ids, and the feature id is the key under which the pick
    // is stored in the hero's featureOptions.
    EXPECT_EQ(choices[0].classRef, "druid");
    EXPECT_EQ(choices[0].featureId, "circle-spells");
    EXPECT_EQ(choices[0].label, "Круг земли: Заклинания круга");
    Ids options;
    for (const auto& o : choices[0].options) options.push_back(o.id);
    EXPECT_EQ(options, (Ids{"arctic", "coast", "desert", "forest", "grassland", "mountain", "swamp"}));
    EXPECT_EQ(choices[0].picked, "");

    // The patch holds nothing but the changed key.
    EXPECT_EQ(featureOptionPatch(unpicked, lib, "circle-spells", "forest"),
              (Json{{"featureOptions", {{"circle-spells", "forest"}}}}));
    // Clearing the pick writes null, not an empty string, so that a cleared choice is distinct
    // from a land's id.
    EXPECT_EQ(featureOptionPatch(unpicked, lib, "circle-spells", ""),
              (Json{{"featureOptions", {{"circle-spells", nullptr}}}}));
    // An option the feature does not offer and a feature the hero does not have both give an empty
    // patch, which leaves the hero as he is.
    EXPECT_TRUE(featureOptionPatch(unpicked, lib, "circle-spells", "underdark").empty());
    EXPECT_TRUE(featureOptionPatch(unpicked, lib, "no-such-feature", "forest").empty());

    struct Case {
        const char* land;
        int level;
        Ids always;
    };
    // Two spells arrive at druid levels 3, 5, 7 and 9. A druid 6 therefore has four of them, and a
    // druid 9 has eight.
    const Case cases[] = {
        {"forest", 3, {"barkskin", "spider-climb"}},
        {"forest", 6, {"barkskin", "spider-climb", "call-lightning", "plant-growth"}},
        {"swamp", 9,
         {"acid-arrow", "darkness", "water-walk", "stinking-cloud", "freedom-of-movement", "locate-creature",
          "insect-plague", "scrying"}},
        {"underdark", 9, {}},  // a land the feature does not offer gives nothing
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.land) + " " + std::to_string(k.level));
        // The pick is written straight into the hero's choices, past featureOptionPatch. This is
        // how an unknown land can get in, as it might from a saved hero.
        const Character c = caster({{"druid", k.level}}, Json{{"featureOptions", {{"circle-spells", k.land}}}});
        EXPECT_EQ(alwaysPreparedSpellIds(c, lib), k.always);
        // A land that is not offered must read as no pick at all, so the spellbook asks again. The
        // at() call throws if the choice is missing, which fails the test instead of reading
        // beyond the list.
        EXPECT_EQ(featureSpellChoices(c, lib).at(0).picked, k.always.empty() ? "" : k.land);
    }
    // The pick is stored with the hero and read back.
    const Character forest = caster({{"druid", 3}}, Json{{"featureOptions", {{"circle-spells", "forest"}}}});
    EXPECT_EQ(characterFromJson(characterToJson(forest)).choices.featureOptions,
              (std::map<std::string, std::string>{{"circle-spells", "forest"}}));
    // A druid spell on the land's list is prepared like the others: known, not counted.
    EXPECT_EQ(status(forest, "barkskin"), (SpellStatus{"known", false, std::nullopt, true}));
}

// Checks the other mode of a feature's spell list: it adds to what the class may learn and gives
// nothing by itself. The flag for a spell off the lists must therefore turn false for the warlock,
// while "known" must not appear.
TEST_F(ClassFeatureSpells, FiendSpellsWidenWhatAWarlockMayLearn) {
    struct Case {
        std::vector<std::pair<std::string, int>> classes;
        const char* spell;
        SpellStatus status;
    };
    // The level needed follows the pact slots: fireball is a third-level spell and opens at
    // warlock 5, hallow is a fifth-level one and opens at 9. Cone of cold has the same level as
    // hallow but is not among the fiend's spells, so the slots alone do not open it. In the mixed
    // hero one warlock level is enough for command.
    const Case cases[] = {
        // A sorcerer's and wizard's spell opens for the warlock by the pact slots' level.
        {{{"warlock", 1}}, "burning-hands", {"open", false, std::nullopt, false}},
        {{{"warlock", 4}}, "fireball", {"locked", false, 5, false}},
        {{{"warlock", 5}}, "fireball", {"open", false, std::nullopt, false}},
        {{{"warlock", 9}}, "hallow", {"open", false, std::nullopt, false}},
        {{{"warlock", 9}}, "command", {"open", false, std::nullopt, false}},
        // Only the fiend's spells join, and only the warlock's list.
        {{{"warlock", 9}}, "cone-of-cold", {"locked", true, std::nullopt, false}},
        {{{"wizard", 5}, {"warlock", 1}}, "command", {"open", false, std::nullopt, false}},
        {{{"bard", 5}}, "burning-hands", {"locked", true, std::nullopt, false}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.classes.front().first) + " " + k.spell);
        EXPECT_EQ(status(caster(k.classes), k.spell), k.status);
    }
    // Offered, not given: nothing is known or prepared until the warlock learns it.
    const Character w = caster({{"warlock", 5}});
    EXPECT_TRUE(grantedSpellIds(w, lib).empty());
    const auto lists = expandedSpellLists(w, lib);
    // The result is keyed by class id and holds only classes whose list grows. All ten spells are
    // present at warlock 5, even those his slots do not reach yet; the status decides what is
    // open.
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists.at("warlock").size(), 10u);
    const Sheet sheet = computeSheet(w, lib);
    const SpellbookCaster book = spellbookCaster(w, sheet, lib);
    for (const auto& r : spellbookRows(w, lib))
        if (r.spell->id == "fireball") {
            // The label offers to learn the spell, unlike the empty label of a domain spell. The
            // patch puts it into knownSpells, which holds only this id because the hero knew
            // nothing before.
            EXPECT_EQ(pickLabel(r, book), "Изучить");
            EXPECT_EQ(pickPatch(w, r, book), (Json{{"knownSpells", {"fireball"}}}));
        }
}

// Two subclasses of one homebrew class each give different spells, so a mix-up would show at once:
// sleep belongs to the one that is not chosen.
TEST_F(ClassFeatureSpells, OnlyTheChosenSubclassGivesItsSpells) {
    put(lib, TemplateKind::Class, Json::parse(R"({"id":"hb-mystic","name":"Мистик","hitDie":8,
        "spellcasting":{"type":"prepared","ability":"wis","slotProgression":"full","preparedFormula":"wis + level"},
        "subclasses":[
          {"id":"dawn","name":"Рассвет","progression":{"1":[{"feature":{"id":"dawn-spells","name":"Заклинания",
            "text":"т","spells":{"mode":"prepared","byLevel":{"1":["bless"],"3":["aid","no-such-spell"]}}}}]}},
          {"id":"dusk","name":"Сумерки","progression":{"1":[{"feature":{"id":"dusk-spells","name":"Заклинания",
            "text":"т","spells":{"mode":"prepared","byLevel":{"1":["sleep"]}}}}]}}]})"));
    // The hero is read from JSON here because the test needs to set the subclass itself. Level 3
    // reaches both rows of its list.
    Json cls = Json::array({Json{{"ref", "hb-mystic"}, {"level", 3}, {"subclass", "dawn"}}});
    Character c = characterFromJson(Json{{"id", "t"}, {"name", "М"}, {"classes", cls}});
    EXPECT_EQ(alwaysPreparedSpellIds(c, lib), (Ids{"bless", "aid"})) << "a missing spell is skipped";
    // With no subclass stored neither list applies; the class does not fall back to its first
    // subclass.
    c.classes[0].subclass.reset();
    EXPECT_TRUE(alwaysPreparedSpellIds(c, lib).empty());
}

// ---- cantrips and spells known ----

namespace {

// The SRD data set beside the repository (../shared/srd-data), when it is there.
std::optional<Json> srdFile(const char* name) {
    // The path starts from the source directory set at build time, so the result does not depend
    // on the directory the test is run from.
    const auto path = std::filesystem::path(VELMORA_SOURCE_DIR) / ".." / "shared" / "srd-data" / name;
    std::ifstream in(path);
    // Only a file that cannot be opened counts as absent. One that opens but is not valid JSON
    // makes the parser throw, and the test fails instead of being skipped.
    if (!in) return std::nullopt;
    return Json::parse(in);
}

// Level 1 is index 0. A missing table gives nullopt, the same form knownLimits uses, so both can
// be compared with one expected value. A level beyond the table makes at() throw.
std::optional<int> tableRow(const std::optional<std::vector<int>>& table, int level) {
    if (!table) return std::nullopt;
    return table->at(static_cast<std::size_t>(level - 1));
}

}  // namespace

// Every class's tables row by row against the SRD class levels, read through the
// hero's limits as well; a class the SRD gives no such column has no table.
TEST(KnownTables, EveryRowMatchesTheSrdLevels) {
    const auto levels = srdFile("5e-SRD-Levels.json");
    // The skip ends the test here, so the pointer to the data is used below only when the file was
    // read.
    if (!levels) GTEST_SKIP() << "no SRD data set beside the repository";
    using Column = std::vector<std::optional<int>>;
    std::map<std::string, std::map<std::string, Column>> srd;  // class -> column -> level 1..20
    for (const Json& row : *levels) {
        // Subclass rows also name a class and a level. They are left out so that a column holds
        // the numbers of the class itself.
        if (row.contains("subclass") || !row.contains("spellcasting")) continue;
        const int level = row["level"].get<int>();
        for (const char* column : {"cantrips_known", "spells_known"})
            if (row["spellcasting"].contains(column)) {
                Column& c = srd[row["class"]["index"].get<std::string>()][column];
                // The column is created on first use and resizing it again changes nothing. A
                // level that the data does not mention stays nullopt and would then differ from a
                // number in the class table.
                c.resize(20);
                c.at(static_cast<std::size_t>(level - 1)) = row["spellcasting"][column].get<int>();
            }
    }
    const Library lib = baseLibrary();
    std::set<std::string> tabled;
    int rows = 0;
    for (const TemplatePtr& t : lib.of(TemplateKind::Class)) {
        SCOPED_TRACE(t->id);
        const ClassTemplate& cls = *t->as<ClassTemplate>();
        // The lookup creates an empty entry for a class without columns, which makes both flags
        // below false. For this reason the map is not const.
        const auto& columns = srd[t->id];
        const bool cantrips = columns.count("cantrips_known") > 0, spells = columns.count("spells_known") > 0;
        const SpellcastingBlock none{};
        // A class that does not cast is given an empty block, so the checks below need no special
        // case. The block is a named object because the reference must stay valid for the rest of
        // the loop.
        const SpellcastingBlock& sc = cls.spellcasting ? *cls.spellcasting : none;
        // Presence is compared before the values, so an extra table fails just as a missing one
        // does.
        ASSERT_EQ(sc.cantripsKnown.has_value(), cantrips);
        ASSERT_EQ(sc.spellsKnown.has_value(), spells);
        // An absent table is counted as 20 entries and passes; one that exists must cover levels 1
        // to 20 exactly.
        for (const auto* table : {&sc.cantripsKnown, &sc.spellsKnown})
            EXPECT_EQ(*table ? (*table)->size() : 20u, 20u);
        if (cantrips || spells) tabled.insert(t->id);
        for (int level = 1; level <= 20; ++level) {
            SCOPED_TRACE(level);
            const KnownLimits want{cantrips ? columns.at("cantrips_known").at(level - 1) : std::nullopt,
                                   spells ? columns.at("spells_known").at(level - 1) : std::nullopt};
            // The first check reads the table directly and the second goes through a hero of that
            // class and level. If only the second fails, the fault lies in knownLimits and not in
            // the data.
            EXPECT_EQ((KnownLimits{tableRow(sc.cantripsKnown, level), tableRow(sc.spellsKnown, level)}), want);
            EXPECT_EQ(knownLimits(hero("human", {{t->id, level}}, abilities(10, 10, 10, 10, 10, 10)), lib), want);
            rows += (cantrips || spells) ? 1 : 0;
        }
    }
    // Without these two totals the loop would also pass on an empty library or empty data. Seven
    // classes with 20 levels give 140 rows; the paladin casts but has neither column, so he is not
    // among them.
    EXPECT_EQ(tabled, (std::set<std::string>{"bard", "cleric", "druid", "ranger", "sorcerer", "warlock", "wizard"}));
    EXPECT_EQ(rows, 7 * 20);
}

// A homebrew class without tables writes back as it was read; a short table reads
// its last entry beyond its end, and a dropped table leaves the record.
TEST(KnownTables, HomebrewTablesReadAndWrite) {
    // First a class without tables: they must stay absent after reading, and writing must not add
    // empty keys, so the output equals the input exactly.
    const Json plain = Json::parse(R"({"id":"hb-seer","name":"Провидец","hitDie":8,"saveProficiencies":["wis"],
        "spellcasting":{"type":"known","ability":"wis","slotProgression":"full"}})");
    const Template seer = parseTemplate(TemplateKind::Class, plain);
    EXPECT_FALSE(seer.as<ClassTemplate>()->spellcasting->cantripsKnown);
    EXPECT_FALSE(seer.as<ClassTemplate>()->spellcasting->spellsKnown);
    EXPECT_EQ(templateToJson(seer), plain);

    Json shortRec = plain;
    shortRec["id"] = "hb-short";
    // The text entry is dropped and the next one moves up: [1, "два", 2] becomes {1, 2}, so the 2
    // applies to level 2.
    shortRec["spellcasting"]["cantripsKnown"] = Json::parse(R"([1, "два", 2])");
    shortRec["spellcasting"]["spellsKnown"] = Json::array();
    Library lib = baseLibrary();
    put(lib, TemplateKind::Class, shortRec);
    const ClassTemplate& cls = *lib.cls("hb-short");
    EXPECT_EQ(cls.spellcasting->cantripsKnown, (std::vector<int>{1, 2}));
    const auto limits = [&](int level) {
        return knownLimits(hero("human", {{"hb-short", level}}, abilities(10, 10, 10, 10, 10, 10)), lib);
    };
    EXPECT_EQ(limits(1), (KnownLimits{1, std::nullopt})) << "an empty list is no table";
    EXPECT_EQ(limits(2), (KnownLimits{2, std::nullopt}));
    // The table has two entries, so level 9 takes the last one, 2, and does not read past the end.
    EXPECT_EQ(limits(9), (KnownLimits{2, std::nullopt}));

    // The edit is made on a copy of the template, so the record in the library keeps its table.
    Template edited = *lib.get(TemplateKind::Class, "hb-short");
    std::get<ClassTemplate>(edited.body).spellcasting->cantripsKnown.reset();
    EXPECT_FALSE(templateToJson(edited)["spellcasting"].contains("cantripsKnown"));
}

// Checks how the limits of several classes are joined. A class without a table adds nothing, and
// the sum is nullopt only when none of the classes has one.
TEST_F(Casting, KnownLimitsAddUpOverTheClasses) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, int>> classes;
        KnownLimits limits;
    };
    // Bard and wizard at 10 have 4 + 5 = 9 cantrips, while the 14 spells are the bard's alone, as
    // the wizard has no such table. The ranger 1 has a table that starts with 0, so the sum is 0
    // and not nullopt: he will learn spells later, whereas the paladin with the fighter has no
    // limit at all.
    const std::vector<Case> cases = {
        // 4 + 2 + 3 cantrips; 4 + 3 spells: the cleric and the fighter have no spell table.
        {"sorcerer 3 / warlock 2 / cleric 1 / fighter 1",
         {{"sorcerer", 3}, {"warlock", 2}, {"cleric", 1}, {"fighter", 1}},
         {9, 7}},
        {"bard 10 / wizard 10", {{"bard", 10}, {"wizard", 10}}, {9, 14}},
        {"ranger 1 / paladin 2", {{"ranger", 1}, {"paladin", 2}}, {std::nullopt, 0}},
        {"paladin 5 / fighter 3", {{"paladin", 5}, {"fighter", 3}}, {}},
        {"an unknown class adds nothing", {{"no-such-class", 3}, {"druid", 4}}, {3, std::nullopt}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(knownLimits(hero("human", k.classes, abilities(10, 10, 10, 10, 10, 10)), lib), k.limits);
    }
}

// Counts the cantrips a hero has picked, across the known and the prepared ids. It complements
// preparedSpellCount, which takes the levelled spells from the same two lists.
TEST_F(Casting, KnownCantripCount) {
    // A class keeping light always prepared: it is known but not counted.
    put(lib, TemplateKind::Class, Json::parse(R"({"id":"hb-lantern","name":"Фонарщик","hitDie":8,
        "spellcasting":{"type":"known","ability":"wis","slotProgression":"full","cantripsKnown":[2]},
        "progression":{"1":[{"feature":{"id":"lantern-light","name":"Фонарь","text":"т",
          "spells":{"mode":"prepared","byLevel":{"1":["light"]}}}}]}})"));
    const Character c = hero("human", {{"hb-lantern", 1}}, abilities(10, 10, 10, 10, 10, 10),
                             Json{{"knownSpells", {"fire-bolt", "light", "magic-missile", "fire-bolt", "no-such-spell"}},
                                  {"preparedSpells", {"guidance", "fire-bolt", "shield"}}});
    EXPECT_EQ(knownCantripCount(c, lib), 2) << "fire-bolt and guidance; repeats, light and unknown ids do not count";
    // The same hero seen from the other side: magic missile from the known list and shield from
    // the prepared list make 2.
    EXPECT_EQ(preparedSpellCount(c, lib), 2);
    // A wizard 3 may have cantrips but has picked none. The result is the number picked, not the
    // number allowed.
    EXPECT_EQ(knownCantripCount(hero("human", {{"wizard", 3}}, abilities(10, 10, 10, 10, 10, 10)), lib), 0);
}

// Checks the short text for a level step, built from the difference of the class tables between
// two levels. A start at level 0 means a new class and gives totals without a plus sign or a
// remark on swapping.
TEST_F(Casting, KnownSpellsStepTexts) {
    // The tables move against each other, cantrips from 3 down to 2 and spells from 1 up to 3, and
    // both end after two levels.
    put(lib, TemplateKind::Class, Json::parse(R"({"id":"hb-fading","name":"Угасающий","hitDie":8,
        "spellcasting":{"type":"known","ability":"cha","slotProgression":"full",
                        "cantripsKnown":[3, 2],"spellsKnown":[1, 3]}})"));
    struct Case {
        const char* cls;
        int from, to;
        std::string_view id;  // passed as the class id
        const char* text;
    };
    // Bard 1 to 5 goes from 2 to 3 cantrips and from 4 to 8 spells, and each of the four levels
    // allows one swap. A step that goes nowhere, backwards or beyond 20 gives an empty text. The
    // wizard's book starts with 6 spells and gains 2 a level, so level 9 has 6 + 8 · 2 = 22. The
    // endings follow Russian number rules: 1 заклинание, 22 заклинания, 11 заклинаний.
    const Case cases[] = {
        {"sorcerer", 3, 4, "sorcerer", "+1 заговор, +1 заклинание; можно заменить одно известное"},
        {"warlock", 1, 2, "warlock", "+1 заклинание; можно заменить одно известное"},
        {"wizard", 4, 5, "wizard", "+2 заклинания в книгу"},
        {"wizard", 3, 4, "wizard", "+1 заговор, +2 заклинания в книгу"},
        {"wizard", 4, 5, "", ""},  // without its id the book is not known
        // A ranger 1 knows no spell yet: nothing to swap.
        {"ranger", 1, 2, "ranger", "+2 заклинания"},
        {"ranger", 2, 3, "ranger", "+1 заклинание; можно заменить одно известное"},
        {"sorcerer", 11, 12, "sorcerer", "можно заменить одно известное"},
        {"bard", 1, 5, "bard", "+1 заговор, +4 заклинания; можно заменить до 4 известных"},
        {"bard", 9, 10, "bard", "+1 заговор, +2 заклинания; можно заменить одно известное"},
        {"cleric", 3, 4, "cleric", "+1 заговор"},
        {"cleric", 5, 6, "cleric", ""},
        {"fighter", 1, 2, "fighter", ""},
        {"sorcerer", 4, 4, "sorcerer", ""},
        {"sorcerer", 5, 3, "sorcerer", ""},
        {"bard", 20, 21, "bard", ""},
        {"hb-fading", 1, 3, "hb-fading", "−1 заговор, +2 заклинания; можно заменить до 2 известных"},
        // A new class: its starting numbers.
        {"bard", 0, 1, "bard", "2 заговора, 4 заклинания"},
        {"sorcerer", 0, 4, "sorcerer", "5 заговоров, 5 заклинаний"},
        {"sorcerer", 0, 10, "sorcerer", "6 заговоров, 11 заклинаний"},
        {"bard", 0, 17, "bard", "4 заговора, 20 заклинаний"},
        {"warlock", 0, 1, "warlock", "2 заговора, 2 заклинания"},
        {"ranger", 0, 1, "ranger", ""},
        {"wizard", 0, 1, "wizard", "3 заговора, 6 заклинаний в книге"},
        {"wizard", 0, 9, "wizard", "4 заговора, 22 заклинания в книге"},
        {"hb-fading", 0, 1, "hb-fading", "3 заговора, 1 заклинание"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.cls) + " " + std::to_string(k.from) + "→" + std::to_string(k.to));
        const ClassTemplate* cls = lib.cls(k.cls);
        // The class is dereferenced in the next line, so a wrong id in the table must stop the
        // test here.
        ASSERT_NE(cls, nullptr);
        EXPECT_EQ(knownSpellsStep(*cls, k.from, k.to, k.id), k.text);
    }
}

// Damage cantrips grow with the character's level: the dice at 5, 11 and 17 (the
// total level, not the class's), beams for the eldritch blast.
TEST(CantripGrowth, DiceOrBeamsAtFiveElevenAndSeventeen) {
    const Library lib = baseLibrary();
    struct Tier {
        int level;
        int times;
    };
    // Both ends of each tier are listed, so a threshold that is off by one level fails on one side
    // or the other.
    const std::vector<Tier> tiers = {{1, 1}, {4, 1}, {5, 2}, {10, 2}, {11, 3}, {16, 3}, {17, 4}, {20, 4}};
    int cantrips = 0;
    for (const auto& t : lib.of(TemplateKind::Spell)) {
        const SpellTemplate* spell = t->as<SpellTemplate>();
        // Leaves levelled spells and cantrips without damage out; neither has dice that grow here.
        if (!spell || spell->level != 0 || !spell->damageFormula) continue;
        ++cantrips;
        ASSERT_TRUE(spell->scaling && spell->scaling->mode == "cantrip") << t->id;
        // Takes the part from the letter d onwards, so "1d10" gives "d10". The expected text is
        // then built from this die and the tier's own count.
        const std::string die = spell->damageFormula->substr(spell->damageFormula->find('d'));  // "d10"
        for (const auto& tier : tiers) {
            SCOPED_TRACE(t->id + " at " + std::to_string(tier.level));
            // Fighter levels count: a wizard 1 / fighter (level − 1).
            std::vector<std::pair<std::string, int>> classes{{"wizard", 1}};
            // The wizard stays at level 1 in all tiers and the fighter makes up the rest, so
            // growth by class level would stay at one die. At level 1 no fighter is added, which
            // avoids a class entry with level 0.
            if (tier.level > 1) classes.emplace_back("fighter", tier.level - 1);
            const Character c = hero("no-such-race", classes, abilities(10, 10, 10, 16, 10, 10));
            // Both texts start empty for each tier, so a line that is missing from the card shows
            // up as an empty string.
            std::string damage, beams;
            for (const auto& line : spellCardStats(*t, computeSheet(c, lib), true)) {
                if (line.label == "Урон") damage = std::get<std::string>(line.value);
                if (line.label == "Лучей") beams = std::to_string(static_cast<int>(std::get<double>(line.value)));
            }
            const bool isBeams = spell->scaling->beams;
            // A dice cantrip with d10 at level 11 reads 3к10. One with beams keeps 1к10 and gets a
            // separate line with the number 3. The Latin d is cut off and the Cyrillic к put in
            // its place, as on the card.
            EXPECT_EQ(damage, (isBeams ? "1" : std::to_string(tier.times)) + "к" + die.substr(1));
            // With a single beam no line is expected, so up to level 4 the text stays empty even
            // for a beam cantrip.
            EXPECT_EQ(beams, isBeams && tier.times > 1 ? std::to_string(tier.times) : "");
        }
    }
    // Fixes the number of cantrips examined, as a loop that filtered everything out would pass
    // without a check.
    EXPECT_EQ(cantrips, 9) << "the compiled-in damage cantrips";
    // Only the number of dice is multiplied. The sides, flat numbers and names such as spellMod
    // stay as they are, and a die without a number counts as one, so d4 doubled is 2d4.
    EXPECT_EQ(multiplyDice("1d6 + spellMod", 3), "3d6 + spellMod");
    EXPECT_EQ(multiplyDice("2d8+d4", 2), "4d8+2d4");
    EXPECT_EQ(multiplyDice("10 + 1d12", 4), "10 + 4d12");
}
