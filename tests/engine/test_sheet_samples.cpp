// The five sample heroes against the built-in data and the sample homebrew items.
// Every expected number is worked out from the rules by hand (comments show how).
#include "engine/sheet.h"
#include "engine/spellcasting.h"
#include "test_sheet_support.h"

#include <gtest/gtest.h>

using namespace vm;
using namespace sheet_test;

namespace {

// The tests share one library, and lib() hands it out as const, so no test can change the data
// another test computes from.
class SampleSheets : public ::testing::Test {
protected:
    // googletest calls this once before the first test of the suite; holding a pointer delays
    // building the library until then instead of doing it during static initialisation.
    static void SetUpTestSuite() { lib_ = new Library(baseLibrary()); }
    static void TearDownTestSuite() {
        delete lib_;
        lib_ = nullptr;
    }
    static const Library& lib() { return *lib_; }
    static Library* lib_;
};
// A static data member that is not inline needs this definition outside the class, or the program
// does not link.
Library* SampleSheets::lib_ = nullptr;

}  // namespace

TEST_F(SampleSheets, BrynnPaladinInChainMailWithShield) {
    const Character c = sampleHero("brynn");
    const Sheet s = computeSheet(c, lib());
    EXPECT_EQ(s.totalLevel, 7);
    // Proficiency grows by one every four levels: 2 + (7 − 1) / 4 in whole numbers is 3.
    EXPECT_EQ(s.proficiencyBonus, 3);
    // Mountain dwarf: STR +2, CON +2.
    expectSourced(s.abilityScore("str"), 18, {{"база", 16}, {"Дварф (горный)", 2}});
    // CON 16 gives the +3 that the hit points below count once per level, 3 × 7 = 21.
    expectSourced(s.abilityScore("con"), 16, {{"база", 14}, {"Дварф (горный)", 2}});
    expectSourced(s.abilityScore("int"), 8, {{"база", 8}});
    EXPECT_EQ(s.abilityMod("str"), 4);
    // Heavy armour: no DEX line at all, the shield is a modifier.
    expectSourced(s.armorClass, 18, {{"Кольчуга", 16}, {"Щит", 2}});
    // d10: 10 at first level, 6 for each of six more; CON +3 at every level.
    expectSourced(s.maxHp, 67, {{"кости хитов", 46}, {"ТЕЛ ×7", 21}});
    EXPECT_EQ(s.hitDice, (std::vector<HitDiceEntry>{{10, 7}}));
    // The dwarf's 25 is the base itself, not a reduction of 30, so a single source is expected.
    expectSourced(s.speed, 25, {{"база", 25}});
    // Paladin saves: WIS and CHA; from paladin 6 the aura adds CHA +2 to every save.
    expectSourced(s.save("wis"), 5, {{"МДР", 0}, {"БМ", 3}, {"Аура защиты", 2}});
    expectSourced(s.save("cha"), 7, {{"ХАР", 2}, {"БМ", 3}, {"Аура защиты", 2}});
    // STR is not a paladin save, so the proficiency source must be absent while the aura still
    // counts: 4 + 2 = 6.
    expectSourced(s.save("str"), 6, {{"СИЛ", 4}, {"Аура защиты", 2}});
    expectSourced(s.skill("athletics"), 7, {{"СИЛ", 4}, {"БМ", 3}});
    EXPECT_EQ(s.skill("athletics").proficiency, "prof");
    // WIS adds 0 and there is no proficiency, so Perception is worth 0 and must leave no source of
    // its own.
    expectSourced(s.passivePerception(), 10, {{"база", 10}});
    // Half caster at 7: 4 first-level and 3 second-level slots.
    EXPECT_EQ(s.spellSlots, (std::vector<int>{4, 3}));
    EXPECT_FALSE(s.pactMagic);
    // ASSERT stops the test here on a wrong size; with EXPECT the lines below would go on to index
    // an empty vector.
    ASSERT_EQ(s.spellcasting.size(), 1u);
    expectSourced(s.spellcasting[0].saveDC, 13, {{"база", 8}, {"БМ", 3}, {"ХАР", 2}});
    expectSourced(s.spellcasting[0].spellAttack, 5, {{"БМ", 3}, {"ХАР", 2}});
    // 55 + 6 + 3 pounds; capacity 18 × 15.
    EXPECT_DOUBLE_EQ(s.carry.value, 64);
    EXPECT_DOUBLE_EQ(s.carry.max, 270);
    EXPECT_TRUE(s.errors.empty());

    // Attacks are worked out from the finished sheet, so computeSheet has to run first.
    const auto attacks = computeAttacks(c, s, lib());
    ASSERT_EQ(attacks.size(), 1u);
    EXPECT_EQ(attacks[0].name, "Длинный меч");
    EXPECT_EQ(attacks[0].ability, "str");
    expectSourced(attacks[0].attack, 7, {{"СИЛ", 4}, {"БМ", 3}});
    EXPECT_EQ(attacks[0].damage, "1d8+4");
    // A two-handed grip changes the die from d8 to d10; the STR bonus of +4 is the same in both.
    EXPECT_EQ(attacks[0].damageVersatile, "1d10+4");
    EXPECT_FALSE(attacks[0].range);
    EXPECT_EQ(computeDefenses(c, lib()).damageResistances, (std::vector<std::string>{"яд"}));
}

TEST_F(SampleSheets, CorvusWarlockWithRodRingAndShadowArmour) {
    const Character c = sampleHero("corvus");
    const Sheet s = computeSheet(c, lib());
    EXPECT_EQ(s.proficiencyBonus, 3);
    // Tiefling: INT +1, CHA +2.
    expectSourced(s.abilityScore("cha"), 18, {{"база", 16}, {"Тифлинг", 2}});
    // Homebrew light armour 13 without a cap, DEX +2, ring +1.
    expectSourced(s.armorClass, 16, {{"Доспех теней", 13}, {"ЛОВ", 2}, {"Кольцо защиты", 1}});
    // One caster entry is required before its fields are read by index.
    ASSERT_EQ(s.spellcasting.size(), 1u);
    EXPECT_EQ(s.spellcasting[0].className, "Колдун");
    expectSourced(s.spellcasting[0].saveDC, 16, {{"база", 8}, {"БМ", 3}, {"ХАР", 4}, {"Жезл договора", 1}});
    // The rod raises the attack as well as the DC, but the attack has no base of 8: 3 + 4 + 1 = 8.
    expectSourced(s.spellcasting[0].spellAttack, 8, {{"БМ", 3}, {"ХАР", 4}, {"Жезл договора", 1}});
    // The ring adds to every save, proficient or not.
    expectSourced(s.save("cha"), 8, {{"ХАР", 4}, {"БМ", 3}, {"Кольцо защиты", 1}});
    expectSourced(s.save("dex"), 3, {{"ЛОВ", 2}, {"Кольцо защиты", 1}});
    // d8: 8 + 4 × 5, CON +2 × 5.
    expectSourced(s.maxHp, 38, {{"кости хитов", 28}, {"ТЕЛ ×5", 10}});
    // A warlock's slots are reported through pactMagic alone, here two slots of third level, so
    // the ordinary slot list must stay empty.
    EXPECT_TRUE(s.spellSlots.empty());
    EXPECT_EQ(s.pactMagic, (PactMagic{2, 3}));
    EXPECT_EQ(s.attunement.used, 2);
    // 12 + 2 + 2 × 1 + 3 × 0.5 (the potion is carried, not equipped).
    EXPECT_DOUBLE_EQ(s.carry.value, 17.5);
    // History comes from the sage background.
    EXPECT_EQ(s.skill("history").proficiency, "prof");
    // at() throws on a missing key, so the entry is required to exist first.
    ASSERT_EQ(s.spellDamageMods.count("eldritch-blast"), 1u);
    EXPECT_EQ(s.spellDamageMods.at("eldritch-blast"), (SpellDamageMod{true, "Агонизирующий взрыв"}));

    // Warlock 5: two beams, each an attack with that damage.
    const auto lines = spellCardStats(*lib().get(TemplateKind::Spell, "eldritch-blast"), s, true);
    // The lines are checked by position: attack bonus, damage, then beams. std::get throws if a
    // line holds the other type, so each check also fixes whether the value is a number or text.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2].label, "Лучей");
    EXPECT_EQ(std::get<double>(lines[2].value), 2);
    EXPECT_EQ(lines[0].label, "Бонус атаки");
    EXPECT_EQ(lines[0].prefix, "+");
    // The sign lives in the prefix and the value stays a plain number, equal to the sheet's spell
    // attack of 8.
    EXPECT_EQ(std::get<double>(lines[0].value), 8);
    EXPECT_EQ(lines[1].label, "Урон");
    // Spell cards write the die with the Cyrillic "к", while weapon attacks use the Latin "d"; the
    // +4 is CHA from the invocation.
    EXPECT_EQ(std::get<std::string>(lines[1].value), "1к10+4");
    ASSERT_TRUE(lines[1].sources);
    EXPECT_EQ(*lines[1].sources, (std::vector<StatSource>{{"кость", std::string("1к10")},
                                                          {"Агонизирующий взрыв (ХАР)", std::string("+4")}}));

    const auto attacks = computeAttacks(c, s, lib());
    ASSERT_EQ(attacks.size(), 1u) << "one dagger entry with qty 2 is one attack line";
    // The ring and the rod add nothing to a weapon attack, so only DEX and proficiency appear: 2 +
    // 3 = 5.
    expectSourced(attacks[0].attack, 5, {{"ЛОВ", 2}, {"БМ", 3}});
    EXPECT_EQ(attacks[0].damage, "1d4+2");
    EXPECT_EQ(attacks[0].range, "20/60");
    EXPECT_EQ(computeDefenses(c, lib()).damageResistances, (std::vector<std::string>{"огонь"}));
}

TEST_F(SampleSheets, SeraBardInLeather) {
    const Character c = sampleHero("sera");
    const Sheet s = computeSheet(c, lib());
    // Lightfoot halfling: DEX +2, CHA +1.
    expectSourced(s.abilityScore("dex"), 16, {{"база", 14}, {"Полурослик (легконогий)", 2}});
    expectSourced(s.armorClass, 14, {{"Кожаный доспех", 11}, {"ЛОВ", 3}});
    // d8: 8 at first level and 5 for each of three more make 23; CON +1 at four levels adds 4.
    expectSourced(s.maxHp, 27, {{"кости хитов", 23}, {"ТЕЛ ×4", 4}});
    // A full caster at 4 has the same slots as Brynn, a half caster at 7.
    EXPECT_EQ(s.spellSlots, (std::vector<int>{4, 3}));
    expectSourced(s.spellcasting[0].saveDC, 13, {{"база", 8}, {"БМ", 2}, {"ХАР", 3}});
    // Jack of all trades: half the proficiency bonus (2 / 2) on checks without it.
    expectSourced(s.initiative, 4, {{"ЛОВ", 3}, {"Мастер на все руки", 1}});
    expectSourced(s.skill("history"), 2, {{"ИНТ", 1}, {"Мастер на все руки", 1}});
    const auto attacks = computeAttacks(c, s, lib());
    ASSERT_EQ(attacks.size(), 1u);
    EXPECT_EQ(attacks[0].ability, "dex");
    EXPECT_EQ(attacks[0].damage, "1d8+3");

    const auto healing = spellCardStats(*lib().get(TemplateKind::Spell, "healing-word"), s, false);
    ASSERT_EQ(healing.size(), 1u) << "no save, no attack tag: only the healing line";
    EXPECT_EQ(healing[0].label, "Лечение");
    // The healing adds the casting ability, CHA +3, to the die.
    EXPECT_EQ(std::get<std::string>(healing[0].value), "1к4+3");
    const auto mockery = spellCardStats(*lib().get(TemplateKind::Spell, "vicious-mockery"), s, true);
    ASSERT_EQ(mockery.size(), 2u);
    EXPECT_EQ(mockery[0].label, "СЛ МДР");
    EXPECT_EQ(std::get<double>(mockery[0].value), 13);
    // At level 4 the cantrip still rolls one die, and CHA is not added to its damage.
    EXPECT_EQ(std::get<std::string>(mockery[1].value), "1к4");
    EXPECT_FALSE(mockery[1].sources) << "no invocation, no damage sources";
}

TEST_F(SampleSheets, ThornDruidInHideWithShield) {
    const Character c = sampleHero("thorn");
    const Sheet s = computeSheet(c, lib());
    // Medium armour: DEX +1 stays under the cap of 2.
    expectSourced(s.armorClass, 15, {{"Шкурный доспех", 12}, {"ЛОВ", 1}, {"Щит", 2}});
    // d8: 8 + 5 × 5 = 33, and CON +2 × 6 = 12.
    expectSourced(s.maxHp, 45, {{"кости хитов", 33}, {"ТЕЛ ×6", 12}});
    EXPECT_EQ(s.spellSlots, (std::vector<int>{4, 3, 3}));
    // The whole Perception bonus is folded into one source: WIS +3 and proficiency +3 give 6.
    expectSourced(s.passivePerception(), 16, {{"база", 10}, {"Внимательность", 6}});
    // The half-elf's traits name no skill: only the two chosen skills are proficient.
    int proficient = 0;
    // The comparison adds 1 for any mark other than "none", so expertise would be counted too.
    for (const auto& sk : s.skills) proficient += sk.proficiency != "none";
    EXPECT_EQ(proficient, 2);
    EXPECT_EQ(preparedSpellLimit(c, s, lib()), 9) << "wis + level = 3 + 6";
    const auto attacks = computeAttacks(c, s, lib());
    ASSERT_EQ(attacks.size(), 1u);
    // The ability source is kept even when it is 0, unlike the zero Perception in Brynn's passive
    // score.
    expectSourced(attacks[0].attack, 3, {{"СИЛ", 0}, {"БМ", 3}});
    // A modifier of 0 leaves the bare die, with no "+0" after it.
    EXPECT_EQ(attacks[0].damage, "1d6");
    EXPECT_EQ(attacks[0].damageVersatile, "1d8");
}

TEST_F(SampleSheets, VexRogueWithExpertise) {
    const Character c = sampleHero("vex");
    const Sheet s = computeSheet(c, lib());
    // DEX 17 still gives +3, since (17 − 10) / 2 is rounded down.
    expectSourced(s.abilityScore("dex"), 17, {{"база", 16}, {"Человек", 1}});
    // Expertise replaces the ordinary proficiency source with a doubled one instead of adding a
    // second: 3 + 2 × 2 = 7.
    expectSourced(s.skill("stealth"), 7, {{"ЛОВ", 3}, {"БМ ×2 (компетенция)", 4}});
    EXPECT_EQ(s.skill("stealth").proficiency, "expertise");
    EXPECT_EQ(s.skill("stealth").ability, "dex");
    expectSourced(s.skill("acrobatics"), 5, {{"ЛОВ", 3}, {"БМ", 2}});
    expectSourced(s.passivePerception(), 15, {{"база", 10}, {"Внимательность", 5}});
    expectSourced(s.armorClass, 15, {{"Проклёпанный кожаный доспех", 12}, {"ЛОВ", 3}});
    expectSourced(s.save("dex"), 5, {{"ЛОВ", 3}, {"БМ", 2}});
    // d8: 8 + 5 × 2 = 18, and CON +2 × 3 = 6.
    expectSourced(s.maxHp, 24, {{"кости хитов", 18}, {"ТЕЛ ×3", 6}});
    EXPECT_TRUE(s.spellcasting.empty());
    EXPECT_TRUE(s.spellSlots.empty());
    const auto attacks = computeAttacks(c, s, lib());
    ASSERT_EQ(attacks.size(), 2u);
    // Both weapons add DEX +3 to their own die; the checks rely on the order in which the attacks
    // are returned.
    EXPECT_EQ(attacks[0].damage, "1d6+3");
    EXPECT_EQ(attacks[1].damage, "1d4+3");
    EXPECT_EQ(attacks[1].range, "20/60");
}
