// The rules of the game that change a number on the sheet, one row per rule: class
// and race features carried as modifiers, armour-class rules, item limits, the floors
// and the rounding. Every expected value is worked out by hand from the rules (the
// comments show how); heroes have no race unless the row is about one, so the base
// speed is 30 and the scores are as written.
#include "engine/fighting_styles.h"
#include "engine/inventory.h"
#include "engine/roll_effects.h"
#include "engine/sheet.h"
#include "test_sheet_support.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vm;
using namespace sheet_test;

namespace {

using Pick = std::function<const SourcedValue&(const Sheet&)>;

const Pick kAc = [](const Sheet& s) -> const SourcedValue& { return s.armorClass; };
const Pick kHp = [](const Sheet& s) -> const SourcedValue& { return s.maxHp; };
const Pick kSpeed = [](const Sheet& s) -> const SourcedValue& { return s.speed; };
const Pick kInitiative = [](const Sheet& s) -> const SourcedValue& { return s.initiative; };
Pick save(const char* ability) {
    return [ability](const Sheet& s) -> const SourcedValue& { return s.save(ability); };
}
Pick skill(const char* key) {
    return [key](const Sheet& s) -> const SourcedValue& { return s.skill(key); };
}
Pick score(const char* ability) {
    return [ability](const Sheet& s) -> const SourcedValue& { return s.abilityScore(ability); };
}
Pick spellDC(std::size_t i) {
    return [i](const Sheet& s) -> const SourcedValue& { return s.spellcasting.at(i).saveDC; };
}

struct Row {
    const char* rule;
    std::string race;
    std::vector<std::pair<std::string, int>> classes;
    Json scores;
    Json inventory;
    Pick pick;
    Sources sources;
    Json choices = Json::object();
};

class SrdRules : public ::testing::Test {
protected:
    void SetUp() override {
        lib = baseLibrary();
        put(lib, TemplateKind::Feat,
            Json{{"id", "hb-half-step"}, {"name", "Полушаг"}, {"text", ""},
                 {"modifiers", Json::array({Json{{"target", Json{{"kind", "ac"}}}, {"value", "dex / 2"}}})}});
    }
    Library lib;
};

const Json kArmorless = Json::array();

}  // namespace

TEST_F(SrdRules, EveryRuleThatChangesANumber) {
    const std::string none = "no-such-race";
    const char* draconic = "Драконья кровь: Драконья стойкость";
    const std::vector<Row> rows = {
        // ---- floors and rounding ----
        // Wizard 3, CON 1 (−5): 6 + 4 + 4 = 14, −15 for CON gives −1; one per level is 3.
        {"hit points never below the level", none, {{"wizard", 3}}, abilities(10, 10, 1, 10, 10, 10), kArmorless, kHp,
         {{"кости хитов", 14}, {"ТЕЛ ×3", -15}, {"минимум: 1 за уровень", 4}}},
        // Sorcerer 5, CON 1: 6 + 4 × 4 = 22, −25, draconic +5 gives 2; the floor lifts it to 5.
        {"sorcerer 5 with CON 1", none, {{"sorcerer", 5}}, abilities(10, 10, 1, 10, 10, 10), kArmorless, kHp,
         {{"кости хитов", 22}, {"ТЕЛ ×5", -25}, {draconic, 5}, {"минимум: 1 за уровень", 3}}},
        // DEX 16 (+3): 3 / 2 = 1.5, rounded down to 1 and marked.
        {"a fractional formula rounds down", none, {{"wizard", 1}}, abilities(10, 16, 10, 10, 10, 10), kArmorless, kAc,
         {{"база", 10}, {"ЛОВ", 3}, {"Полушаг (округлено вниз)", 1}}, Json{{"feats", {"hb-half-step"}}}},
        // DEX 14 (+2): 2 / 2 = 1, nothing to round.
        {"a whole formula is not marked", none, {{"wizard", 1}}, abilities(10, 14, 10, 10, 10, 10), kArmorless, kAc,
         {{"база", 10}, {"ЛОВ", 2}, {"Полушаг", 1}}, Json{{"feats", {"hb-half-step"}}}},

        // ---- armour class ----
        {"one shield counts", none, {{"fighter", 1}}, abilities(10, 10, 10, 10, 10, 10),
         Json::array({inv("shield", true), inv("shield-plus-1", true)}), kAc, {{"база", 10}, {"Щит", 2}}},
        {"the first shield in the inventory is the one", none, {{"fighter", 1}}, abilities(10, 10, 10, 10, 10, 10),
         Json::array({inv("shield-plus-1", true), inv("shield", true)}), kAc, {{"база", 10}, {"Щит +1", 3}}},
        // Monk 1, DEX 14, WIS 16: 10 + 2 + 3.
        {"monk's unarmoured defence", none, {{"monk", 1}}, abilities(10, 14, 10, 10, 16, 10), kArmorless, kAc,
         {{"база", 10}, {"ЛОВ", 2}, {"Защита без доспехов", 3}}},
        {"monk's defence fails with a shield", none, {{"monk", 1}}, abilities(10, 14, 10, 10, 16, 10),
         Json::array({inv("shield", true)}), kAc, {{"база", 10}, {"ЛОВ", 2}, {"Щит", 2}}},
        {"barbarian's defence allows a shield", none, {{"barbarian", 1}}, abilities(10, 14, 16, 10, 10, 10),
         Json::array({inv("shield", true)}), kAc, {{"база", 10}, {"ЛОВ", 2}, {"Защита без доспехов", 3}, {"Щит", 2}}},
        // CON 16 (+3), WIS 12 (+1): the monk's, gained first, stays although the other is higher.
        {"monk first keeps the monk's defence", none, {{"monk", 1}, {"barbarian", 1}}, abilities(10, 14, 16, 10, 12, 10),
         kArmorless, kAc, {{"база", 10}, {"ЛОВ", 2}, {"Защита без доспехов", 1}}},
        {"barbarian first keeps the barbarian's", none, {{"barbarian", 1}, {"monk", 1}}, abilities(10, 14, 16, 10, 12, 10),
         kArmorless, kAc, {{"база", 10}, {"ЛОВ", 2}, {"Защита без доспехов", 3}}},
        {"monk first with a shield has none", none, {{"monk", 1}, {"barbarian", 1}}, abilities(10, 14, 16, 10, 12, 10),
         Json::array({inv("shield", true)}), kAc, {{"база", 10}, {"ЛОВ", 2}, {"Щит", 2}}},
        // Draconic resilience, 13 + DEX: 10 + 2 + 3; it came first, so WIS 18 (+4) of the monk does not count.
        {"draconic resilience sets 13 + DEX", none, {{"sorcerer", 1}}, abilities(10, 14, 10, 10, 10, 10), kArmorless, kAc,
         {{"база", 10}, {"ЛОВ", 2}, {draconic, 3}}},
        {"draconic resilience gained before the monk's", none, {{"sorcerer", 1}, {"monk", 1}},
         abilities(10, 14, 10, 10, 18, 10), kArmorless, kAc, {{"база", 10}, {"ЛОВ", 2}, {draconic, 3}}},
        {"draconic resilience not in armour", none, {{"sorcerer", 1}}, abilities(10, 14, 10, 10, 10, 10),
         Json::array({inv("leather", true)}), kAc, {{"Кожаный доспех", 11}, {"ЛОВ", 2}}},
        {"bracers without armour", none, {{"wizard", 1}}, abilities(10, 14, 10, 10, 10, 10),
         Json::array({inv("bracers-of-defense", true, true)}), kAc, {{"база", 10}, {"ЛОВ", 2}, {"Наручи защиты", 2}}},
        {"bracers do nothing over armour", none, {{"fighter", 1}}, abilities(10, 14, 10, 10, 10, 10),
         Json::array({inv("leather", true), inv("bracers-of-defense", true, true)}), kAc,
         {{"Кожаный доспех", 11}, {"ЛОВ", 2}}},
        {"bracers do nothing with a shield", none, {{"wizard", 1}}, abilities(10, 14, 10, 10, 10, 10),
         Json::array({inv("bracers-of-defense", true, true), inv("shield", true)}), kAc,
         {{"база", 10}, {"ЛОВ", 2}, {"Щит", 2}}},

        // ---- hit points ----
        // Sorcerer 4, CON 12: 6 + 4 × 3 = 18, +1 × 4 for CON, +1 per sorcerer level.
        {"draconic resilience: a hit point per sorcerer level", none, {{"sorcerer", 4}, {"fighter", 1}},
         abilities(10, 10, 12, 10, 10, 10), kArmorless, kHp, {{"кости хитов", 24}, {"ТЕЛ ×5", 5}, {draconic, 4}}},
        // Hill dwarf fighter 3, CON 10 + 2 = 12: 10 + 6 + 6, +1 × 3, +1 per level.
        {"hill dwarf toughness", "dwarf-hill", {{"fighter", 3}}, abilities(10, 10, 10, 10, 10, 10), kArmorless, kHp,
         {{"кости хитов", 22}, {"ТЕЛ ×3", 3}, {"Дварфская стойкость", 3}}},

        // ---- half proficiency ----
        // Bard 2, proficiency +2: half is 1 on checks without proficiency, initiative too.
        {"jack of all trades on an untrained skill", none, {{"bard", 2}}, abilities(10, 14, 10, 12, 10, 10), kArmorless,
         skill("history"), {{"ИНТ", 1}, {"Мастер на все руки", 1}}},
        {"jack of all trades on initiative", none, {{"bard", 2}}, abilities(10, 14, 10, 12, 10, 10), kArmorless,
         kInitiative, {{"ЛОВ", 2}, {"Мастер на все руки", 1}}},
        {"jack of all trades not on a trained skill", none, {{"bard", 2}}, abilities(10, 14, 10, 12, 10, 10), kArmorless,
         skill("history"), {{"ИНТ", 1}, {"БМ", 2}}, Json{{"skills", {"history"}}}},
        {"no jack of all trades at bard 1", none, {{"bard", 1}}, abilities(10, 14, 10, 12, 10, 10), kArmorless,
         skill("history"), {{"ИНТ", 1}}},
        // Champion 7, proficiency +3: half rounded up is 2, on STR, DEX and CON checks.
        {"remarkable athlete on athletics", none, {{"fighter", 7}}, abilities(16, 10, 10, 10, 10, 10), kArmorless,
         skill("athletics"), {{"СИЛ", 3}, {"Чемпион: Выдающийся атлет", 2}}},
        {"remarkable athlete on initiative", none, {{"fighter", 7}}, abilities(16, 10, 10, 10, 10, 10), kArmorless,
         kInitiative, {{"ЛОВ", 0}, {"Чемпион: Выдающийся атлет", 2}}},
        {"remarkable athlete not on INT checks", none, {{"fighter", 7}}, abilities(16, 10, 10, 10, 10, 10), kArmorless,
         skill("history"), {{"ИНТ", 0}}},

        // ---- speed ----
        {"unarmoured movement at monk 2", none, {{"monk", 2}}, abilities(10, 10, 10, 10, 10, 10), kArmorless, kSpeed,
         {{"база", 30}, {"Движение без доспехов", 10}}},
        {"unarmoured movement at monk 5", none, {{"monk", 5}}, abilities(10, 10, 10, 10, 10, 10), kArmorless, kSpeed,
         {{"база", 30}, {"Движение без доспехов", 10}}},
        {"unarmoured movement at monk 6", none, {{"monk", 6}}, abilities(10, 10, 10, 10, 10, 10), kArmorless, kSpeed,
         {{"база", 30}, {"Движение без доспехов", 15}}},
        {"unarmoured movement at monk 18", none, {{"monk", 18}}, abilities(10, 10, 10, 10, 10, 10), kArmorless, kSpeed,
         {{"база", 30}, {"Движение без доспехов", 30}}},
        {"no unarmoured movement at monk 1", none, {{"monk", 1}}, abilities(10, 10, 10, 10, 10, 10), kArmorless, kSpeed,
         {{"база", 30}}},
        {"no unarmoured movement in armour", none, {{"monk", 6}}, abilities(10, 10, 10, 10, 10, 10),
         Json::array({inv("leather", true)}), kSpeed, {{"база", 30}}},
        {"no unarmoured movement with a shield", none, {{"monk", 6}}, abilities(10, 10, 10, 10, 10, 10),
         Json::array({inv("shield", true)}), kSpeed, {{"база", 30}}},
        {"fast movement in medium armour", none, {{"barbarian", 5}}, abilities(10, 10, 10, 10, 10, 10),
         Json::array({inv("hide", true)}), kSpeed, {{"база", 30}, {"Быстрое передвижение", 10}}},
        {"no fast movement in heavy armour", none, {{"barbarian", 5}}, abilities(15, 10, 10, 10, 10, 10),
         Json::array({inv("plate", true)}), kSpeed, {{"база", 30}}},

        // ---- saves ----
        // Paladin 6, CHA 16 (+3): every save, proficient or not.
        {"aura of protection", none, {{"paladin", 6}}, abilities(10, 10, 10, 10, 10, 16), kArmorless, save("str"),
         {{"СИЛ", 0}, {"Аура защиты", 3}}},
        {"aura of protection on a proficient save", none, {{"paladin", 6}}, abilities(10, 10, 10, 10, 10, 16), kArmorless,
         save("cha"), {{"ХАР", 3}, {"БМ", 3}, {"Аура защиты", 3}}},
        {"aura of protection at least +1", none, {{"paladin", 6}}, abilities(10, 10, 10, 10, 10, 8), kArmorless,
         save("str"), {{"СИЛ", 0}, {"Аура защиты", 1}}},
        {"no aura at paladin 5", none, {{"paladin", 5}}, abilities(10, 10, 10, 10, 10, 16), kArmorless, save("str"),
         {{"СИЛ", 0}}},
        // Monk 14, proficiency +5.
        {"diamond soul on a save without proficiency", none, {{"monk", 14}}, abilities(10, 14, 10, 10, 10, 10),
         kArmorless, save("int"), {{"ИНТ", 0}, {"Алмазная душа", 5}}},
        {"diamond soul adds nothing to a proficient save", none, {{"monk", 14}}, abilities(10, 14, 10, 10, 10, 10),
         kArmorless, save("dex"), {{"ЛОВ", 2}, {"БМ", 5}}},
        // Rogue 15, proficiency +5, WIS 12.
        {"slippery mind", none, {{"rogue", 15}}, abilities(10, 10, 10, 10, 12, 10), kArmorless, save("wis"),
         {{"МДР", 1}, {"Скользкий ум", 5}}},
        {"no slippery mind at rogue 14", none, {{"rogue", 14}}, abilities(10, 10, 10, 10, 12, 10), kArmorless,
         save("wis"), {{"МДР", 1}}},

        // Bard 2 / fighter 11, proficiency +5: Jack of All Trades gives 2, Remarkable
        // Athlete 3; both stand in for proficiency, which counts once.
        {"half proficiency counts once: the larger on strength", none, {{"bard", 2}, {"fighter", 11}},
         abilities(10, 10, 10, 10, 10, 10), kArmorless, skill("athletics"),
         {{"СИЛ", 0}, {"Чемпион: Выдающийся атлет", 3}}},
        {"half proficiency counts once: on initiative", none, {{"bard", 2}, {"fighter", 11}},
         abilities(10, 10, 10, 10, 10, 10), kArmorless, kInitiative, {{"ЛОВ", 0}, {"Чемпион: Выдающийся атлет", 3}}},
        {"jack of all trades alone where the athlete does not reach", none, {{"bard", 2}, {"fighter", 11}},
         abilities(10, 10, 10, 10, 10, 10), kArmorless, skill("arcana"), {{"ИНТ", 0}, {"Мастер на все руки", 2}}},

        // ---- scores ----
        {"primal champion", none, {{"barbarian", 20}}, abilities(16, 10, 14, 10, 10, 10), kArmorless, score("str"),
         {{"база", 16}, {"Первобытный чемпион", 4}}},

        // ---- items ----
        {"the stone of good luck on checks", none, {{"wizard", 1}}, abilities(10, 14, 10, 10, 10, 10),
         Json::array({inv("stone-of-good-luck", true, true)}), kInitiative, {{"ЛОВ", 2}, {"Камень удачи", 1}}},
        // Warlock 1 / wizard 1, proficiency +2, CHA 16, INT 14: the rod raises the warlock's DC only.
        {"the pact keeper's rod on warlock spells", none, {{"warlock", 1}, {"wizard", 1}},
         abilities(10, 10, 10, 14, 10, 16), Json::array({inv("rod-of-the-pact-keeper-plus-1", true, true)}), spellDC(0),
         {{"база", 8}, {"БМ", 2}, {"ХАР", 3}, {"Жезл хранителя договора +1", 1}}},
        {"the pact keeper's rod not on wizard spells", none, {{"warlock", 1}, {"wizard", 1}},
         abilities(10, 10, 10, 14, 10, 16), Json::array({inv("rod-of-the-pact-keeper-plus-1", true, true)}), spellDC(1),
         {{"база", 8}, {"БМ", 2}, {"ИНТ", 2}}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.rule);
        const Character c = hero(r.race, r.classes, r.scores, r.choices, r.inventory);
        const Sheet s = computeSheet(c, lib);
        EXPECT_TRUE(s.errors.empty());
        double total = 0;
        for (const auto& [label, value] : r.sources) total += value;
        expectSourced(r.pick(s), total, r.sources);
    }
}

TEST_F(SrdRules, QuantityBelowOneCountsAsOne) {
    // A shield (6 lb) with qty −5 and a dagger (1 lb) with qty 0 weigh as one each.
    const Character c = hero("no-such-race", {{"fighter", 1}}, abilities(10, 10, 10, 10, 10, 10), Json::object(),
                             Json::array({Json{{"ref", "shield"}, {"qty", -5}}, Json{{"ref", "dagger"}, {"qty", 0}}}));
    EXPECT_EQ(c.inventory[0].quantity(), 1);
    EXPECT_DOUBLE_EQ(computeSheet(c, lib).carry.value, 7);
}

TEST_F(SrdRules, ProficienciesOfLaterClassesAndFeatures) {
    struct Case {
        const char* name;
        std::string race;
        std::vector<std::pair<std::string, int>> classes;
        std::vector<std::string> armor;
        bool plateWithoutProficiency;
    };
    const std::vector<Case> cases = {
        // A fighter taken second gives light and medium armour and shields only.
        {"wizard 1 / fighter 1", "no-such-race", {{"wizard", 1}, {"fighter", 1}}, {"Лёгкие", "Средние", "Щиты"}, true},
        {"fighter 1 / wizard 1", "no-such-race", {{"fighter", 1}, {"wizard", 1}}, {"Все доспехи", "Щиты"}, false},
        // A later class without the multiclass list (no wizard armour at all) adds nothing.
        {"rogue 1 / wizard 1", "no-such-race", {{"rogue", 1}, {"wizard", 1}}, {"Лёгкие"}, true},
        // The Life domain's bonus proficiency comes from its feature.
        {"life cleric", "no-such-race", {{"cleric", 1}}, {"Лёгкие", "Средние", "Щиты", "Тяжёлые"}, false},
        {"mountain dwarf wizard", "dwarf-mountain", {{"wizard", 1}}, {"Лёгкие", "Средние"}, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const Character c = hero(k.race, k.classes, abilities(10, 10, 10, 10, 10, 10), Json::object(),
                                 Json::array({inv("plate", true)}));
        EXPECT_EQ(inventoryProficiencies(c, lib).armor, k.armor);
        EXPECT_EQ(armorProficiencyEffects(c, lib).attack.size(), k.plateWithoutProficiency ? 1u : 0u);
    }
    // Weapons: the wizard's own list, then the fighter's multiclass weapons.
    const Character wf = hero("no-such-race", {{"wizard", 1}, {"fighter", 1}}, abilities(10, 10, 10, 10, 10, 10));
    EXPECT_EQ(inventoryProficiencies(wf, lib).weapons,
              (std::vector<std::string>{"Кинжалы", "Дротики", "Пращи", "Посохи", "Лёгкие арбалеты", "Простое", "Воинское"}));
}

TEST_F(SrdRules, FeatureModifiersOfHomebrewClassesAndRaces) {
    // A subclass feature counts from its level once the subclass is chosen; a condition
    // nobody knows is reported and its modifier skipped; "classLevel" is the class's.
    put(lib, TemplateKind::Class, Json::parse(R"({
        "id": "hb-runner", "name": "Бегун", "hitDie": 8, "saveProficiencies": ["dex"],
        "progression": {"1": [{"feature": {"id": "stride", "name": "Широкий шаг", "text": ".",
            "modifiers": [{"target": {"kind": "speed"}, "value": "5 * classLevel"}]}}]},
        "subclasses": [{"id": "wind", "name": "Путь ветра", "progression": {"3": [{"feature": {
            "id": "gust", "name": "Порыв", "text": ".",
            "modifiers": [{"target": {"kind": "initiative"}, "value": 2},
                          {"target": {"kind": "ac"}, "value": 1, "when": ["inRain"]}]}}]}}]
    })"));
    auto runner = [&](int level, std::optional<std::string> subclass) {
        Json cls = Json{{"ref", "hb-runner"}, {"level", level}};
        if (subclass) cls["subclass"] = *subclass;
        return characterFromJson(Json{{"classes", Json::array({cls, Json{{"ref", "wizard"}, {"level", 2}}})},
                                      {"abilities", abilities(10, 10, 10, 10, 10, 10)}});
    };
    // Runner 3 / wizard 2: 5 × 3 feet (the class's level, not the total 5).
    Sheet s = computeSheet(runner(3, "wind"), lib);
    expectSourced(s.speed, 45, {{"база", 30}, {"Широкий шаг", 15}});
    expectSourced(s.initiative, 2, {{"ЛОВ", 0}, {"Порыв", 2}});
    ASSERT_EQ(s.errors.size(), 1u);
    EXPECT_EQ(s.errors[0], (SheetError{"Порыв", "Неизвестное условие модификатора «inRain»"}));
    expectSourced(s.armorClass, 10, {{"база", 10}});
    // Below the feature's level, or without the subclass, the gust gives nothing.
    expectSourced(computeSheet(runner(2, "wind"), lib).initiative, 0, {{"ЛОВ", 0}});
    expectSourced(computeSheet(runner(3, std::nullopt), lib).initiative, 0, {{"ЛОВ", 0}});
}

// The proficiency mark of a save follows every way of being proficient: the first
// class, and features that grant it where it was missing (not the paladin's aura,
// which adds to every save but is no proficiency).
TEST_F(SrdRules, SaveProficiencyMarks) {
    struct Case {
        std::vector<std::pair<std::string, int>> classes;
        std::array<bool, 6> proficient;  // str, dex, con, int, wis, cha
    };
    const std::vector<Case> cases = {
        {{{"monk", 13}}, {true, true, false, false, false, false}},
        {{{"monk", 14}}, {true, true, true, true, true, true}},  // Diamond Soul
        {{{"rogue", 14}}, {false, true, false, true, false, false}},
        {{{"rogue", 15}}, {false, true, false, true, true, false}},  // Slippery Mind
        {{{"paladin", 6}}, {false, false, false, false, true, true}},
        {{{"fighter", 1}, {"rogue", 15}}, {true, false, true, false, true, false}},  // saves of the first class only
    };
    for (const auto& c : cases) {
        const Sheet sheet = computeSheet(hero("no-such-race", c.classes, abilities(10, 10, 10, 10, 10, 14)), lib);
        for (std::size_t i = 0; i < 6; ++i)
            EXPECT_EQ(sheet.saveProficient[i], c.proficient[i]) << c.classes.front().first << " save " << i;
    }
}

// Martial Arts: without armour and shield a monk strikes with the better of STR and
// DEX and rolls the martial-arts die for unarmed strikes and monk weapons whose own
// die is smaller. STR 10 (+0), DEX 16 (+3) unless said.
TEST_F(SrdRules, MartialArts) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, int>> classes;
        Json scores;
        Json inventory;
        std::string ability;
        double attack;
        std::string damage;
        std::optional<std::string> versatile = std::nullopt;
    };
    const Json dex16 = abilities(10, 16, 10, 10, 10, 10);
    const std::vector<Case> cases = {
        {"monk 1 unarmed", {{"monk", 1}}, dex16, kArmorless, "dex", 3 + 2, "1d4+3"},
        {"monk 5 unarmed", {{"monk", 5}}, dex16, kArmorless, "dex", 3 + 3, "1d6+3"},
        {"strength when it is better", {{"monk", 1}}, abilities(16, 12, 10, 10, 10, 10), kArmorless, "str", 3 + 2, "1d4+3"},
        {"not with a shield", {{"monk", 5}}, dex16, Json::array({inv("shield", true)}), "str", 0 + 3, "1"},
        {"not in armour", {{"monk", 5}}, dex16, Json::array({inv("leather", true)}), "str", 0 + 3, "1"},
        {"quarterstaff with the d8 of monk 11", {{"monk", 11}}, dex16, Json::array({inv("quarterstaff", true)}), "dex",
         3 + 4, "1d8+3", "1d8+3"},
        {"shortsword keeps its d6 at monk 5", {{"monk", 5}}, dex16, Json::array({inv("shortsword", true)}), "dex", 3 + 3,
         "1d6+3"},
        {"dagger with the d10 of monk 17", {{"monk", 17}}, dex16, Json::array({inv("dagger", true)}), "dex", 3 + 6,
         "1d10+3"},
        {"a later monk level counts too", {{"fighter", 1}, {"monk", 1}}, dex16, kArmorless, "dex", 3 + 2, "1d4+3"},
        {"no martial arts for a wizard", {{"wizard", 5}}, dex16, kArmorless, "str", 0 + 3, "1"},
    };
    for (const auto& c : cases) {
        const Character h = hero("no-such-race", c.classes, c.scores, Json::object(), c.inventory);
        const std::vector<Attack> attacks = computeAttacks(h, computeSheet(h, lib), lib);
        ASSERT_FALSE(attacks.empty()) << c.what;
        EXPECT_EQ(attacks[0].ability, c.ability) << c.what;
        EXPECT_EQ(attacks[0].attack.value, c.attack) << c.what;
        EXPECT_EQ(attacks[0].damage, c.damage) << c.what;
        if (c.versatile) {
            EXPECT_EQ(attacks[0].damageVersatile, c.versatile) << c.what;
        }
    }
}

// Purity of Body from monk 10: immunity to poison damage and the poisoned condition,
// named as the race's and the items' defences are.
TEST_F(SrdRules, DefencesFromFeatures) {
    const Defenses monk9 = defenseNames(computeDefenses(hero("no-such-race", {{"monk", 9}}, abilities(10, 10, 10, 10, 10, 10)), lib), lib);
    EXPECT_TRUE(monk9.damageImmunities.empty());
    EXPECT_TRUE(monk9.conditionImmunities.empty());
    const Defenses monk10 =
        defenseNames(computeDefenses(hero("dwarf-hill", {{"monk", 10}}, abilities(10, 10, 10, 10, 10, 10)), lib), lib);
    EXPECT_EQ(monk10.damageImmunities, std::vector<std::string>{"яд"});
    EXPECT_EQ(monk10.damageResistances, std::vector<std::string>{"яд"}) << "the dwarf's own resistance stays";
    ASSERT_EQ(monk10.conditionImmunities.size(), 1u);
    EXPECT_EQ(monk10.conditionImmunities[0], lib.get(TemplateKind::Condition, "poisoned")->name);
}

// Fighting styles: the slots the classes give, what a slot accepts, and the three
// styles with a number on the sheet. STR 14 (+2), DEX 16 (+3), fighter 1 (+2).
TEST_F(SrdRules, FightingStyles) {
    const Json scores = abilities(14, 16, 10, 10, 10, 10);
    const auto heroWith = [&](std::vector<std::pair<std::string, int>> classes, Json styles, Json inventory) {
        return hero("no-such-race", std::move(classes), scores, Json{{"fightingStyles", std::move(styles)}}, std::move(inventory));
    };

    // Slots: one for fighter 1, paladin 2 and ranger 2; a second for the champion's 10th level.
    const auto labels = [&](std::vector<std::pair<std::string, int>> classes) {
        std::vector<std::string> out;
        for (const auto& s : fightingStyleSlots(heroWith(std::move(classes), Json::array(), kArmorless), lib))
            out.push_back(s.label + ":" + std::to_string(s.options.size()));
        return out;
    };
    EXPECT_EQ(labels({{"fighter", 1}}), (std::vector<std::string>{"Боевой стиль (Воин):6"}));
    EXPECT_EQ(labels({{"fighter", 10}}), (std::vector<std::string>{"Боевой стиль (Воин):6", "Боевой стиль (Воин) 2:6"}));
    EXPECT_EQ(labels({{"paladin", 1}, {"ranger", 2}}), (std::vector<std::string>{"Боевой стиль (Следопыт):4"}));
    EXPECT_TRUE(labels({{"wizard", 20}}).empty());

    // Patches: a style the slot offers, moved from another slot, cleared; refusals.
    const Character fighter10 = heroWith({{"fighter", 10}}, Json::array({"defense"}), kArmorless);
    EXPECT_EQ(fightingStylePatch(fighter10, lib, 1, "archery"),
              (Json{{"fightingStyles", {"defense", "archery"}}, {"classFightingStyles", {{"fighter", {"defense", "archery"}}}}}));
    EXPECT_EQ(fightingStylePatch(fighter10, lib, 1, "defense"),
              (Json{{"fightingStyles", {"", "defense"}}, {"classFightingStyles", {{"fighter", {"", "defense"}}}}}));
    EXPECT_EQ(fightingStylePatch(fighter10, lib, 0, ""), (Json{{"fightingStyles", nullptr}, {"classFightingStyles", nullptr}}));
    EXPECT_EQ(fightingStylePatch(fighter10, lib, 2, "archery"), Json::object()) << "no third slot";
    const Character paladin = heroWith({{"paladin", 2}}, Json::array(), kArmorless);
    EXPECT_EQ(fightingStylePatch(paladin, lib, 0, "archery"), Json::object()) << "not a paladin's style";
    EXPECT_EQ(fightingStylePatch(paladin, lib, 0, "protection"),
              (Json{{"fightingStyles", {"protection"}}, {"classFightingStyles", {{"paladin", {"protection"}}}}}));

    // Defence: +1 in armour only.
    expectSourced(computeSheet(heroWith({{"fighter", 1}}, {"defense"}, Json::array({inv("chain-mail", true)})), lib).armorClass,
                  17, {{"Кольчуга", 16}, {"Боевой стиль: Оборона", 1}});
    expectSourced(computeSheet(heroWith({{"fighter", 1}}, {"defense"}, kArmorless), lib).armorClass, 13,
                  {{"база", 10}, {"ЛОВ", 3}});

    struct Case {
        const char* what;
        Json styles;
        Json inventory;
        double attack;
        std::string damage;
    };
    const std::vector<Case> cases = {
        {"archery on a bow", {"archery"}, Json::array({inv("longbow", true)}), 3 + 2 + 2, "1d8+3"},
        {"archery not on a sword", {"archery"}, Json::array({inv("longsword", true)}), 2 + 2, "1d8+2"},
        {"dueling with one sword", {"dueling"}, Json::array({inv("longsword", true)}), 2 + 2, "1d8+4"},
        {"dueling not with a second weapon", {"dueling"}, Json::array({inv("longsword", true), inv("dagger", true)}),
         2 + 2, "1d8+2"},
        {"dueling not two-handed", {"dueling"}, Json::array({inv("greatsword", true)}), 2 + 2, "2d6+2"},
        {"no style", Json::array(), Json::array({inv("longbow", true)}), 3 + 2, "1d8+3"},
    };
    for (const auto& c : cases) {
        const Character h = heroWith({{"fighter", 1}}, c.styles, c.inventory);
        const auto attacks = computeAttacks(h, computeSheet(h, lib), lib);
        ASSERT_FALSE(attacks.empty()) << c.what;
        EXPECT_EQ(attacks[0].attack.value, c.attack) << c.what;
        EXPECT_EQ(attacks[0].damage, c.damage) << c.what;
    }
}
