// Sheet rules on small made-up heroes: expertise, feats with chosen abilities,
// items that set a score, attunement, armour and unarmoured defence (the rules of
// features and items one by one are in test_sheet_srd.cpp), hit points of
// multiclass heroes, formula modifiers and their failures, missing ids.
#include "engine/formula.h"
#include "engine/sheet.h"
#include "engine/vocab.h"
#include "test_sheet_support.h"

#include <gtest/gtest.h>

using namespace vm;
using namespace sheet_test;

namespace {

// GoogleTest builds a new fixture object for each TEST_F, so a test may put further templates into
// lib without changing what the next test sees. The usual path is hero() to make a Character, then
// computeSheet(c, lib), then expectSourced on a total and its list of sources.
class SheetRules : public ::testing::Test {
protected:
    // Starts from the base library and adds templates under "hb-" ids. The heroes below refer to
    // them by id, so they must be in lib before a sheet is computed.
    void SetUp() override {
        lib = baseLibrary();
        // A feat that raises STR or DEX by one and grants that save, plus a
        // formula bonus to initiative.
        put(lib, TemplateKind::Feat,
            Json{{"id", "hb-feat-sure"}, {"name", "Уверенность"}, {"source", "хоумбрю"}, {"text", ""},
                 {"abilityChoice", Json{{"options", {"str", "dex"}}, {"amount", 1}}},
                 {"saveProfFromChoice", true},
                 {"modifiers", Json::array({Json{{"target", Json{{"kind", "initiative"}}}, {"value", "prof"}}})}});
        // A homebrew feat with one broken and two working formulas.
        put(lib, TemplateKind::Feat,
            Json{{"id", "hb-feat-broken"}, {"name", "Кривая черта"}, {"source", "хоумбрю"}, {"text", ""},
                 {"modifiers", Json::array({
                     Json{{"target", Json{{"kind", "ac"}}}, {"value", "2 * foo"}},
                     Json{{"target", Json{{"kind", "abilityScore"}, {"ability", "str"}}}, {"value", "str + 1"}},
                     Json{{"target", Json{{"kind", "hpMax"}}}, {"value", "con * level"}},
                     Json{{"target", Json{{"kind", "speed"}}}, {"value", "floor(level / 2) * 5"}}})}});
        // Items that set a score.
        put(lib, TemplateKind::Item,
            Json{{"id", "hb-belt-21"}, {"name", "Пояс великана"}, {"kind", "wondrous"}, {"requiresAttunement", true},
                 {"modifiers", Json::array({Json{{"target", Json{{"kind", "setAbilityScore"}, {"ability", "str"}}},
                                                 {"value", 21}}})}});
        // This belt does not require attunement, unlike the 21 one, so wearing it is enough to
        // make it active and it takes no attunement slot.
        put(lib, TemplateKind::Item,
            Json{{"id", "hb-belt-19"}, {"name", "Малый пояс"}, {"kind", "wondrous"},
                 {"modifiers", Json::array({Json{{"target", Json{{"kind", "setAbilityScore"}, {"ability", "str"}}},
                                                 {"value", 19}}})}});
        // A class whose unarmoured defence is only written in a feature text.
        put(lib, TemplateKind::Class,
            Json{{"id", "hb-class-dancer"}, {"name", "Танцор"}, {"hitDie", 8}, {"saveProficiencies", {"dex", "cha"}},
                 {"progression",
                  Json{{"1", Json::array({Json{{"feature", Json{{"id", "f1"}, {"name", "Лёгкий шаг"},
                                                                {"text", "Ваша скорость растёт на 5 фт."}}}}})},
                       {"2", Json::array({Json{{"feature", Json{{"id", "f2"}, {"name", "Грация"},
                                                                {"text", "Пока вы без доспехов, ваш КД равен 10 + модификатор Ловкости + модификатор Харизмы."}}}}})}}}});
    }
    Library lib;
};

}  // namespace

// At level 3 the proficiency bonus is 2, so expertise contributes a single source of 4 in place of
// the plain bonus. Stealth is DEX 17 (+3) + 4 = 7; investigation is INT 14 (+2) + 4 = 6.
TEST_F(SheetRules, ExpertiseDoublesEvenWithoutProficiency) {
    // Rogue 3, human: DEX 16 + 1, WIS 10 + 1. Expertise in stealth (proficient)
    // and in investigation (not chosen as a proficiency).
    Character c = hero("human", {{"rogue", 3}}, abilities(10, 16, 10, 13, 10, 10),
                       Json{{"skills", {"stealth"}}, {"expertise", {"stealth", "investigation"}}});
    // The race bonus is applied before any modifier is taken: INT 13 alone would give +1, but the
    // human's point makes 14 and +2.
    Sheet s = computeSheet(c, lib);
    expectSourced(s.skill("stealth"), 7, {{"ЛОВ", 3}, {"БМ ×2 (компетенция)", 4}});
    expectSourced(s.skill("investigation"), 6, {{"ИНТ", 2}, {"БМ ×2 (компетенция)", 4}});
    EXPECT_EQ(s.skill("investigation").proficiency, "expertise");
    // A passive score takes the finished skill total as one source named after the skill, so the
    // doubled bonus is already inside the 6 and must not be added again.
    expectSourced(s.passives.investigation, 16, {{"база", 10}, {"Анализ", 6}});
    EXPECT_EQ(s.skill("arcana").proficiency, "none");
    // A skill total of 0 leaves only the base line of a passive score.
    expectSourced(s.skill("insight"), 0, {{"МДР", 0}});
    expectSourced(s.passives.insight, 10, {{"база", 10}});
}

// The feat offers STR or DEX. A fighter's own saves are STR and CON, so a proficiency bonus on the
// DEX save can come from nothing but the feat. Choosing "wis", which is not an option, must give
// neither the point nor the DEX save.
TEST_F(SheetRules, FeatWithChosenAbilityRaisesScoreAndGrantsSave) {
    struct Case {
        const char* chosen;
        double dex;
        bool dexSaveProf;
    };
    // Fighter 5 (PB 3), base DEX 14. Only an option of the feat raises a score.
    for (const Case& k : {Case{"dex", 15, true}, Case{"str", 14, false}, Case{"wis", 14, false}}) {
        SCOPED_TRACE(k.chosen);
        // The race id is unknown on purpose: no race bonus is added, so the sources hold just the
        // base score and the feat. Several tests below use the same id for this reason.
        Character c = hero("no-such-race", {{"fighter", 5}}, abilities(10, 14, 10, 10, 10, 10),
                           Json{{"feats", {"hb-feat-sure"}}, {"featAbilities", Json{{"hb-feat-sure", k.chosen}}}});
        Sheet s = computeSheet(c, lib);
        // DEX 14 and DEX 15 both give +2, which is why the initiative check at the end of the loop
        // expects 2 + 3 = 5 for all three choices.
        EXPECT_EQ(s.abilityScore("dex").value, k.dex);
        if (k.dex == 15) expectSourced(s.abilityScore("dex"), 15, {{"база", 14}, {"Уверенность", 1}});
        // Proficiency in a save is read from its sources: the line labelled "БМ" is present when
        // the bonus counts. The total alone would not show where the number came from.
        bool prof = false;
        for (const auto& src : s.save("dex").sources) prof |= src.label == "БМ";
        EXPECT_EQ(prof, k.dexSaveProf);
        // The initiative formula "prof" is evaluated: +3 at level 5.
        expectSourced(s.initiative, 5, {{"ЛОВ", 2}, {"Уверенность", 3}});
    }
}

// A setter replaces a score instead of adding to it, yet the sources must still sum to the total.
// It is therefore shown as the difference from the score before it, and it never lowers a score.
TEST_F(SheetRules, ItemsThatSetAScore) {
    struct Case {
        const char* name;
        int baseStr;
        Json inventory;
        double str;
        Sources sources;
        // Expected number of attunement slots in use. In the "both" case two belts are worn, but
        // one of them is attuned, so the count is 1.
        int attuned;
    };
    // In the first case the 19 belt leaves no trace: the sources are 18 and 21 - 18 = 3, not a
    // step to 19 followed by a step to 21. The two flags given to inv are equipped and attuned, in
    // that order.
    const std::vector<Case> cases = {
        // Two setters on 18: the higher wins and appends exactly the difference.
        {"both", 18, Json::array({inv("hb-belt-19", true), inv("hb-belt-21", true, true)}), 21,
         {{"база", 18}, {"Пояс великана (→21)", 3}}, 1},
        // 19 on a base of 20 changes nothing and adds no source.
        {"lower", 20, Json::array({inv("hb-belt-19", true)}), 20, {{"база", 20}}, 0},
        // Equal is not higher.
        {"equal", 19, Json::array({inv("hb-belt-19", true)}), 19, {{"база", 19}}, 0},
        // Equipped but not attuned: the item is not active.
        {"not attuned", 10, Json::array({inv("hb-belt-21", true, false)}), 10, {{"база", 10}}, 0},
        // Attuned but not worn: counts toward attunement, nothing else.
        {"not equipped", 10, Json::array({inv("hb-belt-21", false, true)}), 10, {{"база", 10}}, 1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Character c = hero("no-such-race", {{"fighter", 1}}, abilities(k.baseStr, 10, 10, 10, 10, 10), Json::object(),
                           k.inventory);
        Sheet s = computeSheet(c, lib);
        expectSourced(s.abilityScore("str"), k.str, k.sources);
        EXPECT_EQ(s.attunement.used, k.attuned);
        EXPECT_EQ(s.attunement.max, 3);
    }
}

// Scores must be final before anything derived from them is worked out. With the base CON of 12
// the hero would get +1 per level instead of +4, and with the base STR of 10 the capacity would be
// 150 instead of 19 × 15 = 285.
TEST_F(SheetRules, AmuletOfHealthFeedsHitPointsAndCapacityUsesFinalStrength) {
    // Fighter 4, CON 12 → 19 (+4): 10 + 3 × 6 = 28 from dice, +16 from CON.
    Character c = hero("no-such-race", {{"fighter", 4}}, abilities(10, 10, 12, 10, 10, 10), Json::object(),
                       Json::array({inv("amulet-of-health", true, true), inv("gauntlets-of-ogre-power", true, true)}));
    Sheet s = computeSheet(c, lib);
    // The amulet's source is 19 - 12 = 7, the same difference rule as for the belts.
    expectSourced(s.abilityScore("con"), 19, {{"база", 12}, {"Амулет здоровья (→19)", 7}});
    expectSourced(s.maxHp, 44, {{"кости хитов", 28}, {"ТЕЛ ×4", 16}});
    EXPECT_DOUBLE_EQ(s.carry.max, 19 * 15);
    EXPECT_EQ(s.attunement.used, 2);
}

// The part DEX plays depends on the armour type: in full for light armour, at most +2 for medium,
// none for heavy. A cap written on the item applies to light armour too, and a cap limits bonuses
// without softening a penalty.
TEST_F(SheetRules, ArmourDexterityPart) {
    struct Case {
        const char* armor;
        int dex;
        Sources sources;
    };
    // Light armour with a cap of its own: DEX 16 gives +3, cut to 1, so the armour class is 12 + 1
    // = 13.
    put(lib, TemplateKind::Item,
        Json{{"id", "hb-capped-light"}, {"name", "Чешуйчатая куртка"}, {"kind", "armor"},
             {"armor", Json{{"type", "light"}, {"baseAC", 12}, {"dexCap", 1}}}});
    // Medium armour with no dexCap field: DEX 18 gives +4, cut to the default of 2, so the armour
    // class is 14 + 2 = 16.
    put(lib, TemplateKind::Item,
        Json{{"id", "hb-medium-nocap"}, {"name", "Полудоспех без предела"}, {"kind", "armor"},
             {"armor", Json{{"type", "medium"}, {"baseAC", 14}}}});
    const std::vector<Case> cases = {
        {"hb-medium-nocap", 18, {{"Полудоспех без предела", 14}, {"ЛОВ", 2}}},  // missing cap counts as 2
        {"hide", 8, {{"Шкурный доспех", 12}, {"ЛОВ", -1}}},                     // negative DEX in full
        {"leather", 8, {{"Кожаный доспех", 11}, {"ЛОВ", -1}}},
        {"leather", 20, {{"Кожаный доспех", 11}, {"ЛОВ", 5}}},
        {"hb-capped-light", 16, {{"Чешуйчатая куртка", 12}, {"ЛОВ", 1}}},
        {"chain-mail", 20, {{"Кольчуга", 16}}},                                 // heavy: no DEX
    };
    for (const auto& k : cases) {
        // Leather appears twice in the table, so the trace names the DEX as well to tell the two
        // cases apart.
        SCOPED_TRACE(std::string(k.armor) + " DEX " + std::to_string(k.dex));
        Character c = hero("no-such-race", {{"fighter", 1}}, abilities(10, k.dex, 10, 10, 10, 10), Json::object(),
                           Json::array({inv(k.armor, true)}));
        double total = 0;
        // The expected total is summed from the expected sources, so a case states its numbers
        // once and the check also requires the armour class to equal the sum of its lines.
        for (const auto& [l, v] : k.sources) total += v;
        expectSourced(computeSheet(c, lib).armorClass, total, k.sources);
    }
}

// The armour's strength requirement is compared with the final score, and meeting it exactly is
// enough. Falling short costs a flat 10 feet however large the gap is: STR 14 against 15 and STR 9
// against 13 lose the same.
TEST_F(SheetRules, HeavyArmourTooStrongSlowsTheWearer) {
    struct Case {
        const char* name;
        const char* race;
        // The base score before the race's bonus. The human cases are therefore one lower than the
        // STR in their names: 12 here becomes 13 and just meets the chain mail's requirement.
        int str;
        Json inventory;
        double speed;
        Sources sources;
    };
    // The unknown race falls back to a speed of 30. The hill dwarf keeps its own 25 in plate with
    // a STR far below 15, with no penalty line at all.
    const std::vector<Case> cases = {
        {"plate, STR 14", "human", 13, Json::array({inv("plate", true)}), 20,
         {{"база", 30}, {"Латы (нужна Сила 15)", -10}}},  // the human's +1 makes 14
        {"plate, STR 15", "human", 14, Json::array({inv("plate", true)}), 30, {{"база", 30}}},
        {"chain mail, STR 13", "human", 12, Json::array({inv("chain-mail", true)}), 30, {{"база", 30}}},
        {"chain mail, STR 9", "no-such-race", 9, Json::array({inv("chain-mail", true)}), 20,
         {{"база", 30}, {"Кольчуга (нужна Сила 13)", -10}}},
        {"plate carried, not worn", "human", 8, Json::array({inv("plate", false)}), 30, {{"база", 30}}},
        {"a dwarf is not slowed", "dwarf-hill", 8, Json::array({inv("plate", true)}), 25, {{"база", 25}}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Character c = hero(k.race, {{"fighter", 1}}, abilities(k.str, 10, 10, 10, 10, 10), Json::object(), k.inventory);
        expectSourced(computeSheet(c, lib).speed, k.speed, k.sources);
    }
}

// The order of the classes decides which unarmoured defence applies, not which one is higher. DEX
// is fixed at 14 (+2) throughout, so the cases differ by the second ability, the items and the
// class order.
TEST_F(SheetRules, UnarmouredDefenceGainedFirst) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, int>> classes;
        int con, wis, cha;
        Json inventory;
        Sources sources;
    };
    // In the first case the barbarian's CON gives 10 + 2 + 2 = 14, though WIS 16 would give 15. In
    // the second the monk's +0 still blocks the barbarian's CON of +3, and as a zero it leaves no
    // source line. Worn leather gives 11 + 2 = 13 even though the monk's own defence would be 10 +
    // 2 + 4 = 16.
    const std::vector<Case> cases = {
        {"the first class's, though the monk's WIS is higher", {{"barbarian", 1}, {"monk", 1}}, 14, 16, 10, Json::array(),
         {{"база", 10}, {"ЛОВ", 2}, {"Защита без доспехов", 2}}},
        {"the monk's, gained first, even at +0", {{"monk", 1}, {"barbarian", 1}}, 16, 10, 10, Json::array(),
         {{"база", 10}, {"ЛОВ", 2}}},
        {"a shield adds on top", {{"barbarian", 2}}, 16, 10, 10, Json::array({inv("shield", true)}),
         {{"база", 10}, {"ЛОВ", 2}, {"Защита без доспехов", 3}, {"Щит", 2}}},
        {"armour replaces it", {{"monk", 3}}, 10, 18, 10, Json::array({inv("leather", true)}),
         {{"Кожаный доспех", 11}, {"ЛОВ", 2}}},
        {"read from a feature text", {{"hb-class-dancer", 2}}, 10, 10, 16, Json::array(),
         {{"база", 10}, {"ЛОВ", 2}, {"Танцор · без доспехов", 3}}},
        {"a wizard has none", {{"wizard", 3}}, 10, 18, 10, Json::array(), {{"база", 10}, {"ЛОВ", 2}}},
        // Bracers add to it without armour and shield.
        {"bracers", {{"monk", 1}}, 10, 14, 10, Json::array({inv("bracers-of-defense", true, true)}),
         {{"база", 10}, {"ЛОВ", 2}, {"Защита без доспехов", 2}, {"Наручи защиты", 2}}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // The arguments of abilities run STR, DEX, CON, INT, WIS, CHA. The dancer needs two levels
        // here, because the feature whose text describes the defence is gained at level 2.
        Character c = hero("no-such-race", k.classes, abilities(10, 14, k.con, 10, k.wis, k.cha), Json::object(),
                           k.inventory);
        double total = 0;
        for (const auto& [l, v] : k.sources) total += v;
        expectSourced(computeSheet(c, lib).armorClass, total, k.sources);
    }
}

// The reader looks for the "без доспех" wording and then for an ability modifier other than DEX
// within a limited stretch of text. Letter case and doubled blanks must not matter, and the
// formula may stop at the ability without naming DEX first.
TEST(UnarmoredDefenseFromText, ReadsTheAbilityAfterDexterity) {
    struct Case {
        std::string text;
        // Empty when the text describes no such defence; the ability key otherwise.
        std::optional<std::string> ability;
    };
    const std::vector<Case> cases = {
        {"Без доспехов и щита ваш КД равен 10 + модификатор Ловкости + модификатор Мудрости.", "wis"},
        {"Без доспехов ваш КД равен 10 + модификатор Ловкости + модификатор Телосложения; щит при этом не мешает.", "con"},
        {"ЗАЩИТА БЕЗ ДОСПЕХОВ: КД 10 + МОДИФИКАТОР ЛОВКОСТИ + МОДИФИКАТОР ХАРИЗМЫ", "cha"},
        {"Без  доспехов КД = 10 + модификатор Силы.", "str"},
        {"Без доспехов КД равен 10 + модификатор Ловкости.", std::nullopt},    // DEX is never the answer
        {"В доспехах КД равен 10 + модификатор Мудрости.", std::nullopt},     // no "без доспех"
        {"Без доспехов вы быстры. " + std::string(230, 'x') + " модификатор Мудрости", std::nullopt},  // outside the window
        {"", std::nullopt},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.text);
        EXPECT_EQ(unarmoredDefenseFromText(k.text), k.ability);
    }
}

// A skill name counts only after a proficiency phrase, so a trait that merely mentions stealth
// grants nothing. One phrase can cover several skills, and a text can hold several phrases.
TEST(SkillProficienciesFromText, FindsSkillsAfterProficiencyWords) {
    struct Case {
        const char* text;
        // Compared as a whole vector, so order matters: the skills are expected in the order the
        // text names them, as with "Ловкость рук" before "Атлетика".
        std::vector<std::string> skills;
    };
    const std::vector<Case> cases = {
        {"Острый слух. Вы владеете навыком Внимательность.", {"perception"}},
        {"Вы получаете владение навыками Скрытность и Выживание.", {"stealth", "survival"}},
        {"Владение навыком Ловкость рук; владение навыком Атлетика", {"sleightOfHand", "athletics"}},
        {"Вы владеете навыком Магия.", {}},                          // the arcana stem is too short
        {"Природная скрытность: вы прячетесь за крупными существами.", {}},  // no proficiency word
        {"Навык: Обман.", {}},                                         // the phrase needs a blank after the word
        {"Владение лёгкими и средними доспехами.", {}},
        {"Навыки Уход за животными и Медицина. Владение навыком Скрытность", {"animalHandling", "medicine", "stealth"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.text);
        EXPECT_EQ(skillProficienciesFromText(k.text), k.skills);
    }
}

// A race can grant skills through a list or through the text of its traits. The race here has no
// list and its subrace has no traits, so the two ways can be told apart by skill: perception comes
// from text, acrobatics from the list.
TEST_F(SheetRules, RaceSkillsFromListOrTraitTexts) {
    put(lib, TemplateKind::Race,
        Json{{"id", "hb-race-scout"}, {"name", "Разведчик"}, {"speed", 30}, {"abilityBonuses", Json::object()},
             {"traits", Json::array({Json{{"id", "t1"}, {"name", "Зоркость"}, {"text", "Вы владеете навыком Внимательность."}}})},
             {"subraces", Json::array({Json{{"id", "fast"}, {"name", "Быстрый разведчик"}, {"speed", 40},
                                            {"abilityBonuses", Json{{"dex", 2}}},
                                            {"skillProficiencies", {"acrobatics"}}}})}});
    // Without the subrace: read from the trait text.
    Character plain = hero("hb-race-scout", {{"fighter", 1}}, abilities(10, 10, 10, 10, 10, 10));
    Sheet s = computeSheet(plain, lib);
    EXPECT_EQ(s.skill("perception").proficiency, "prof");
    expectSourced(s.speed, 30, {{"база", 30}});
    // With it: the subrace's listed skill joins the race's own from its text (the
    // wizard reads them the same way).
    Character sub = plain;
    // Choosing the subrace replaces the speed (40 instead of 30, not 30 plus something) and adds
    // its ability bonus under the subrace's own name.
    sub.choices.subrace = "fast";
    s = computeSheet(sub, lib);
    EXPECT_EQ(s.skill("acrobatics").proficiency, "prof");
    EXPECT_EQ(s.skill("perception").proficiency, "prof");
    expectSourced(s.abilityScore("dex"), 12, {{"база", 10}, {"Быстрый разведчик", 2}});
    expectSourced(s.speed, 40, {{"база", 40}});
    // The merged race carries the listed skills and nothing read from text. Perception is absent
    // here although the sheet above grants it, so code that needs every race skill cannot rely on
    // this list alone.
    auto race = effectiveRace(sub, lib);
    ASSERT_TRUE(race);
    EXPECT_EQ(race->speed, 40);
    EXPECT_EQ(race->skillProficiencies, (std::vector<std::string>{"acrobatics"}));
    EXPECT_EQ(effectiveRaceName(sub, lib), "Быстрый разведчик");
}

// The very first character level gives the full die and each later level the fixed average: 10 for
// the fighter, then 4 for each d6 level of the wizard. CON counts once per character level,
// whichever class the level belongs to.
TEST_F(SheetRules, MulticlassHitPointsSavesAndHitDice) {
    // Fighter 1 / wizard 4, CON 14: 10 + 4 × 4 from dice, +2 × 5 from CON; saves of
    // the first class only.
    Character c = hero("no-such-race", {{"fighter", 1}, {"wizard", 4}}, abilities(10, 10, 14, 10, 10, 10));
    Sheet s = computeSheet(c, lib);
    expectSourced(s.maxHp, 36, {{"кости хитов", 26}, {"ТЕЛ ×5", 10}});
    // Each entry is a die size and the number of such dice.
    EXPECT_EQ(s.hitDice, (std::vector<HitDiceEntry>{{10, 1}, {6, 4}}));
    std::vector<std::string> proficient;
    // The saves are stored in the order of kAbilities, so one index serves both for the save and
    // for the name of its ability.
    for (std::size_t i = 0; i < 6; ++i)
        for (const auto& src : s.saves[i].sources)
            if (src.label == "БМ") proficient.emplace_back(kAbilities[i].key);
    EXPECT_EQ(proficient, (std::vector<std::string>{"str", "con"}));

    // Same die sizes merge; a class the Library lacks counts as d8. The sorcerer's
    // draconic resilience adds one hit point for its one level.
    Character mixed = hero("no-such-race", {{"wizard", 2}, {"no-such-class", 3}, {"sorcerer", 1}},
                           abilities(10, 10, 10, 10, 10, 10));
    s = computeSheet(mixed, lib);
    // The wizard's two d6 and the sorcerer's one become a single entry of three. The d8 comes
    // first although its class is second in the hero's list: entries run from the largest die
    // down.
    EXPECT_EQ(s.hitDice, (std::vector<HitDiceEntry>{{8, 3}, {6, 3}}));
    // The terms are 6 for the first wizard level, 4 for the second, 5 for each of three d8 levels
    // and 4 for the sorcerer, 29 in all, then 1 for the resilience. CON 10 gives +0 and so adds no
    // source.
    expectSourced(s.maxHp, 6 + 4 + 5 * 3 + 4 + 1, {{"кости хитов", 29}, {"Драконья кровь: Драконья стойкость", 1}});
}

// Unknown ids are skipped without an entry in errors, and the hero still gets a usable sheet: the
// proficiency bonus stays at 2 at level 0, the speed falls back to 30, and hit points are 0 with
// no sources. The unknown item weighs nothing and takes no attunement slot though it is marked
// attuned.
TEST_F(SheetRules, HeroWithoutClassesOrKnownContent) {
    Character c = hero("no-such-race", {}, abilities(10, 10, 10, 10, 10, 10),
                       Json{{"background", "no-such-bg"}, {"feats", {"no-such-feat"}}, {"skills", {"no-such-skill"}}},
                       Json::array({inv("no-such-item", true, true)}));
    Sheet s = computeSheet(c, lib);
    EXPECT_EQ(s.totalLevel, 0);
    EXPECT_EQ(s.proficiencyBonus, 2);
    expectSourced(s.maxHp, 0, {});
    EXPECT_TRUE(s.hitDice.empty());
    expectSourced(s.speed, 30, {{"база", 30}});
    EXPECT_EQ(s.carry.value, 0);
    EXPECT_EQ(s.attunement.used, 0);
    EXPECT_TRUE(s.errors.empty());
    EXPECT_FALSE(effectiveRace(c, lib));
    // With no weapon in hand the list holds one unarmed strike rather than being empty. Its ref is
    // empty because no item stands behind it, and its attack keeps the STR line even at 0, unlike
    // the totals that drop zero sources.
    const auto attacks = computeAttacks(c, s, lib);
    ASSERT_EQ(attacks.size(), 1u);
    EXPECT_EQ(attacks[0].name, "Безоружный удар");
    EXPECT_EQ(attacks[0].ref, "");
    expectSourced(attacks[0].attack, 2, {{"СИЛ", 0}, {"БМ", 2}});
    EXPECT_EQ(attacks[0].damage, "1");
    EXPECT_EQ(attacks[0].damageType, "дробящий");
}

// A failing formula costs the hero that one bonus: the feat's other modifiers are still applied,
// and the error is kept with the feat's name and the formula text. The human's +1 makes STR and
// CON 14 here.
TEST_F(SheetRules, FailingFormulaIsRecordedAndSkipped) {
    // Fighter 4, STR 14, CON 14. The feat's AC formula names an unknown variable,
    // its STR formula uses an ability modifier (not available to score bonuses);
    // its hit-point and speed formulas still apply.
    Character c = hero("human", {{"fighter", 4}}, abilities(13, 10, 13, 10, 10, 10), Json{{"feats", {"hb-feat-broken"}}},
                       Json::array({inv("shield", true)}));
    Sheet s;
    // The failure must not leave computeSheet as an exception, in contrast to computeCreatureStat,
    // which lets FormulaError through to its caller.
    ASSERT_NO_THROW(s = computeSheet(c, lib));
    ASSERT_EQ(s.errors.size(), 2u);
    // The STR error comes first although the feat lists its AC formula first: errors follow the
    // order of calculation, and scores are settled before the armour class. Modifiers are derived
    // from the scores, so a score formula has no "str" to read yet.
    EXPECT_EQ(s.errors[0], (SheetError{"Кривая черта", "Неизвестная переменная «str» в формуле: str + 1"}));
    EXPECT_EQ(s.errors[1], (SheetError{"Кривая черта", "Неизвестная переменная «foo» в формуле: 2 * foo"}));
    // The human's DEX of 11 gives +0 and leaves no line, so base and shield are the whole armour
    // class.
    expectSourced(s.armorClass, 12, {{"база", 10}, {"Щит", 2}});
    expectSourced(s.abilityScore("str"), 14, {{"база", 13}, {"Человек", 1}});
    // con * level = 2 × 4; 10 + 3 × 6 from dice; floor(4 / 2) × 5 feet.
    expectSourced(s.maxHp, 44, {{"кости хитов", 28}, {"ТЕЛ ×4", 8}, {"Кривая черта", 8}});
    expectSourced(s.speed, 40, {{"база", 30}, {"Кривая черта", 10}});
}

// A finesse weapon takes the better of STR and DEX, and a ranged weapon takes DEX even when STR is
// higher: the bow deals 1d6-1 with STR 16 and DEX 8. A negative modifier is written with its own
// sign, with no "+" before it.
TEST_F(SheetRules, FinesseAndRangedWeaponsPickTheirAbility) {
    // The range is given twice, in the ammunition property and in the range field, with different
    // numbers, so the result shows which one is used.
    put(lib, TemplateKind::Item,
        Json{{"id", "hb-bow"}, {"name", "Лук"}, {"kind", "weapon"},
             {"weapon", Json{{"reach", "ranged"}, {"damage", "1d6"}, {"damageType", "колющий"},
                             {"properties", {"боеприпас (80/320)", "двуручное"}}, {"range", "150/600"}}}});
    // It has weapon data but its kind is gear, so it must give no attack line even when equipped.
    put(lib, TemplateKind::Item,
        Json{{"id", "hb-not-weapon"}, {"name", "Палка"}, {"kind", "gear"},
             {"weapon", Json{{"damage", "1d4"}, {"damageType", "дробящий"}}}});
    struct Case {
        int str, dex;
        const char* ref;
        const char* ability;
        const char* damage;
        std::optional<std::string> range;
    };
    const std::vector<Case> cases = {
        {14, 14, "rapier", "str", "1d8+2", std::nullopt},  // equal modifiers keep STR
        {12, 14, "rapier", "dex", "1d8+2", std::nullopt},
        {8, 8, "dagger", "str", "1d4-1", "20/60"},
        {16, 8, "hb-bow", "dex", "1d6-1", "150/600"},  // ranged: DEX; its own range wins
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.ref);
        // Two of the three items must be left out for different reasons: the stick because of its
        // kind, the longsword because it is not equipped. That leaves the weapon of the case as
        // the single line.
        Character c = hero("no-such-race", {{"fighter", 1}}, abilities(k.str, k.dex, 10, 10, 10, 10), Json::object(),
                           Json::array({inv(k.ref, true), inv("hb-not-weapon", true), inv("longsword", false)}));
        Sheet s = computeSheet(c, lib);
        const auto attacks = computeAttacks(c, s, lib);
        ASSERT_EQ(attacks.size(), 1u) << "only equipped items of kind weapon make lines";
        EXPECT_EQ(attacks[0].ability, k.ability);
        EXPECT_EQ(attacks[0].damage, k.damage);
        EXPECT_EQ(attacks[0].range, k.range);
    }
}

// STR 16 gives +3 and level 1 a proficiency bonus of 2, so the +2 sword attacks at 3 + 2 + 2 = 7.
// Its damage gets 3 + 2 = 5 on the one-handed and the two-handed line alike, without the
// proficiency bonus. The two-handed die is read from the brackets of the versatile property.
TEST_F(SheetRules, MagicWeaponBonusGoesToAttackAndEveryDamageLine) {
    // A +2 versatile sword; a +1 dagger wielded alone with the Dueling style; a
    // retired pack id still finds the kept compiled-in weapon.
    put(lib, TemplateKind::Item,
        Json{{"id", "hb-sword-2"}, {"name", "Меч +2"}, {"kind", "weapon"},
             {"weapon", Json{{"category", "martial"}, {"reach", "melee"}, {"damage", "1d8"}, {"damageType", "рубящий"},
                             {"properties", {"универсальное (1к10)"}}, {"bonus", 2}}}});
    Character c = hero("no-such-race", {{"fighter", 1}}, abilities(16, 10, 10, 10, 10, 10), Json::object(),
                       Json::array({inv("hb-sword-2", true)}));
    Sheet s = computeSheet(c, lib);
    auto attacks = computeAttacks(c, s, lib);
    ASSERT_EQ(attacks.size(), 1u);
    expectSourced(attacks[0].attack, 7, {{"СИЛ", 3}, {"БМ", 2}, {"магическое оружие", 2}});
    EXPECT_EQ(attacks[0].damage, "1d8+5");
    EXPECT_EQ(attacks[0].damageVersatile, "1d10+5");

    // Without a bonus nothing is added: the compiled-in longsword.
    c.inventory[0].ref = "longsword";
    // The sheet is computed again after each change of the inventory, because computeAttacks takes
    // both the hero and the sheet and the two must describe the same state.
    s = computeSheet(c, lib);
    attacks = computeAttacks(c, s, lib);
    ASSERT_EQ(attacks.size(), 1u);
    expectSourced(attacks[0].attack, 5, {{"СИЛ", 3}, {"БМ", 2}});
    EXPECT_EQ(attacks[0].damage, "1d8+3");

    // The pack's old id of the light crossbow reads as the compiled-in one.
    c.inventory[0].ref = "crossbow-light";
    s = computeSheet(c, lib);
    attacks = computeAttacks(c, s, lib);
    ASSERT_EQ(attacks.size(), 1u);
    // The old id must lead to the same template as "light-crossbow", so the name is taken from the
    // library instead of being written out here.
    EXPECT_EQ(attacks[0].name, lib.get(TemplateKind::Item, "light-crossbow")->name);
    EXPECT_EQ(attacks[0].range, "80/320");
}

// Fire resistance comes from both the tiefling and the ring but must be listed once. The race's
// entry is first and the ring adds just the cold it brings.
TEST_F(SheetRules, DefencesComeFromRaceAndActiveItemsOnce) {
    put(lib, TemplateKind::Item,
        Json{{"id", "hb-ring-fire"}, {"name", "Кольцо огня"}, {"kind", "ring"}, {"requiresAttunement", true},
             {"damageResistances", {"огонь", "холод"}}, {"conditionImmunities", {"Испуган"}}});
    put(lib, TemplateKind::Item,
        Json{{"id", "hb-cloak-acid"}, {"name", "Плащ кислоты"}, {"kind", "wondrous"},
             {"damageImmunities", {"кислота"}}});
    Character c = hero("tiefling", {{"wizard", 1}}, abilities(10, 10, 10, 10, 10, 10), Json::object(),
                       Json::array({inv("hb-ring-fire", true, true), inv("hb-cloak-acid", true)}));
    Defenses d = computeDefenses(c, lib);
    EXPECT_EQ(d.damageResistances, (std::vector<std::string>{"огонь", "холод"}));
    EXPECT_EQ(d.damageImmunities, (std::vector<std::string>{"кислота"}));
    EXPECT_EQ(d.conditionImmunities, (std::vector<std::string>{"Испуган"}));
    // The ring's cold resistance and condition immunity go, while fire stays because the race
    // still gives it. Defences are worked out afresh on each call, so the change takes effect at
    // once.
    c.inventory[0].attuned = false;  // equipped but not attuned: no longer active
    d = computeDefenses(c, lib);
    EXPECT_EQ(d.damageResistances, (std::vector<std::string>{"огонь"}));
    EXPECT_TRUE(d.conditionImmunities.empty());
}

// The value of a StatLine is a number for attacks and saves and a string for damage and flat
// values, so each check must ask std::get for the right type; the wrong one throws.
TEST(CreatureStat, ActionValues) {
    CreatureTemplate imp;
    imp.proficiency = 2;
    imp.abilities = std::map<std::string, int>{{"str", 6}, {"dex", 17}, {"con", 13}, {"int", 11}, {"wis", 12}, {"cha", 14}};
    CreatureTemplate effect;  // no abilities at all
    effect.proficiency = 3;

    // Builds an action without a fixed value; ability and formula are optional, and leaving both
    // out exercises the fallbacks.
    auto stat = [](const char* kind, const char* label, std::optional<std::string> ability,
                   std::optional<std::string> formula) {
        ActionStat a;
        a.kind = kind;
        a.label = label;
        a.ability = std::move(ability);
        a.formula = std::move(formula);
        return a;
    };
    // Attack is modifier plus proficiency: DEX 17 gives 3, and 3 + 2 = 5. The save below is 8 + 2
    // + 1 = 11 with CON 13.
    StatLine l = computeCreatureStat(stat("attack", "Жало", "dex", std::nullopt), imp);
    EXPECT_EQ(std::get<double>(l.value), 5);
    EXPECT_EQ(l.prefix, "+");
    EXPECT_EQ(*l.sources, (std::vector<StatSource>{{"ЛОВ", 3.0}, {"БМ", 2.0}}));
    l = computeCreatureStat(stat("save", "Яд", "con", std::nullopt), imp);
    EXPECT_EQ(std::get<double>(l.value), 11);
    EXPECT_EQ(l.prefix, "СЛ ");
    // In a damage formula the dice stay as text and the ability name is replaced by its modifier.
    // The result is not a sum of sources, so none are given.
    l = computeCreatureStat(stat("damage", "Урон", std::nullopt, "1к4 + dex"), imp);
    EXPECT_EQ(std::get<std::string>(l.value), "1к4+3");
    EXPECT_FALSE(l.sources);
    // With neither an ability on the action nor scores on the creature the modifier counts as 0.
    // It is still listed, under a general label, and the attack equals the proficiency bonus.
    l = computeCreatureStat(stat("attack", "Щупальце", std::nullopt, std::nullopt), effect);
    EXPECT_EQ(std::get<double>(l.value), 3);
    EXPECT_EQ(*l.sources, (std::vector<StatSource>{{"мод", 0.0}, {"БМ", 3.0}}));
    l = computeCreatureStat(stat("damage", "Урон", std::nullopt, "2к6"), effect);
    EXPECT_EQ(std::get<std::string>(l.value), "2к6");
    l = computeCreatureStat(stat("damage", "Урон", std::nullopt, std::nullopt), effect);
    EXPECT_EQ(std::get<std::string>(l.value), "0");
    EXPECT_THROW(computeCreatureStat(stat("damage", "Урон", std::nullopt, "1к4 + foo"), effect), FormulaError);
    ActionStat flat;
    flat.kind = "flat";
    flat.label = "Дальность";
    // A flat value is passed on as written, unit included, and gets no prefix.
    flat.value = std::string("60 фт");
    l = computeCreatureStat(flat, effect);
    EXPECT_EQ(std::get<std::string>(l.value), "60 фт");
    EXPECT_EQ(l.prefix, "");
}

// The JSON field names and number forms are what readers of the output depend on, so they are
// pinned here apart from the rules that fill the sheet.
TEST(SheetJson, WholeNumbersAsIntegersAndTheFieldNames) {
    SourcedValueBuilder b;
    b.addAlways("база", 10).add("Пояс", 2.5);
    Json j = sourcedValueToJson(std::move(b).build());
    // Comparing the dumped text rather than parsed values also fixes the order of the fields and
    // makes sure that a whole number is written as 10, not 10.0.
    EXPECT_EQ(j.dump(), R"({"value":12.5,"sources":[{"label":"база","value":10},{"label":"Пояс","value":2.5}]})");
    Sheet s;
    s.pactMagic = PactMagic{2, 3};
    Json sj = sheetToJson(s);
    EXPECT_EQ(sj["pactMagic"], (Json{{"slots", 2}, {"slotLevel", 3}}));
    // Passive perception is written twice, at the top level and among the passives, and the two
    // must agree.
    EXPECT_EQ(sj["passivePerception"], sj["passives"]["perception"]);
    EXPECT_TRUE(sj["skills"].contains("sleightOfHand"));
    EXPECT_TRUE(sj["abilityScores"]["int"]["value"].is_number_integer());
}
