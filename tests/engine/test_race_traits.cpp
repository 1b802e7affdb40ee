// What a race's traits give once picked: a half-elf's two +1s and two skills, a
// dragonborn's ancestor (resistance and breath), a high elf's cantrip, a dwarf's
// tools and weapons; picks a trait does not offer count for nothing, and a hero
// stored before these picks existed reads as not chosen.
#include "engine/race_traits.h"

#include "engine/inventory.h"
#include "engine/printsheet.h"
#include "engine/sheet.h"
#include "engine/spellcasting.h"
#include "test_sheet_support.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace vm;
using namespace sheet_test;

namespace {

// Builds the hero through the same JSON reader that loads stored ones, always as a fighter with
// CON 14 and CHA 10. The expected scores and save DCs in the tests below rest on these abilities.
Character hero(const std::string& race, const Json& raceChoices, int level = 1, const std::string& subrace = "") {
    Json j = {{"id", "c-r"},
              {"name", "Проба"},
              {"race", race},
              {"classes", Json::array({Json{{"ref", "fighter"}, {"level", level}}})},
              {"abilities", abilities(10, 12, 14, 10, 10, 10)},
              {"choices", Json::object()},
              {"state", Json{{"hp", 10}}},
              {"schemaVersion", 1}};
    // A null argument leaves the key out altogether, which is the shape of a hero stored before
    // race picks existed. An empty object would be a different case.
    if (!raceChoices.is_null()) j["choices"]["raceChoices"] = raceChoices;
    if (!subrace.empty()) j["choices"]["subrace"] = subrace;
    return characterFromJson(j);
}

bool has(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

}  // namespace

TEST(RaceTraits, HalfElfRaisesTwoAbilitiesAndLearnsTwoSkills) {
    const Library lib = baseLibrary();
    // CHA is not on offer, a third ability is past the count, a repeat counts once.
    const Character c = hero("half-elf", Json{{"half-elf-asi", {{"abilities", {"dex", "dex", "cha", "con", "str"}}}},
                                              {"skill-versatility", {{"skills", {"stealth", "nonsense", "arcana", "history"}}}}});
    const Sheet s = computeSheet(c, lib);
    // The picks are read in order until two valid ones are taken. DEX goes 12 to 13, its repeat
    // uses no slot, CHA is refused, CON goes 14 to 15, and STR comes too late and stays 10.
    EXPECT_EQ(s.abilityScore("dex").value, 13);
    EXPECT_EQ(s.abilityScore("con").value, 15);
    EXPECT_EQ(s.abilityScore("str").value, 10);
    EXPECT_EQ(s.abilityScore("cha").value, 12) << "only the race's own +2";
    const auto& dexSources = s.abilityScore("dex").sources;
    EXPECT_TRUE(std::any_of(dexSources.begin(), dexSources.end(),
                            [](const auto& b) { return b.label == "Двойное наследие" && b.value == 1; }));
    // The unknown "nonsense" does not use up a slot, so stealth and arcana fill the two places and
    // history is the one left over.
    EXPECT_EQ(s.skill("stealth").proficiency, "prof");
    EXPECT_EQ(s.skill("arcana").proficiency, "prof");
    EXPECT_EQ(s.skill("history").proficiency, "none") << "two skills, not three";
    EXPECT_TRUE(openRaceChoices(c, lib).empty());

    // A hero stored before the picks: nothing raised, both traits still open.
    const Character old = hero("half-elf", Json());
    // Without picks the DEX of 12 stays as entered; the missing choice is reported by
    // openRaceChoices and does not stop the sheet from being computed.
    EXPECT_EQ(computeSheet(old, lib).abilityScore("dex").value, 12);
    EXPECT_EQ(openRaceChoices(old, lib), (std::vector<std::string>{"Двойное наследие", "Разносторонность"}));
    EXPECT_FALSE(characterToJson(old)["choices"].contains("raceChoices"));
    // Filtering happens when the sheet is computed, not when the hero is loaded or saved, so
    // refused and repeated picks survive in storage.
    EXPECT_EQ(characterToJson(c)["choices"]["raceChoices"]["half-elf-asi"]["abilities"],
              Json({"dex", "dex", "cha", "con", "str"})) << "stored as picked";
}

TEST(RaceTraits, DragonbornAncestorGivesResistanceAndBreath) {
    const Library lib = baseLibrary();
    struct Case {
        const char* ancestor;
        int level;
        std::string resistance, save, damage, area;
        double dc;  // 8 + CON 14 (+2) + proficiency
    };
    // The levels are steps at which the breath gains a die: 2к6 at 1, 3к6 at 6, 4к6 at 11, 5к6 at
    // 16. The DC follows proficiency: at level 11 it is 8 + 2 + 4 = 14.
    for (const auto& k : std::vector<Case>{{"red", 1, "огонь", "dex", "2к6", "конус 15 фт", 12},
                                           {"white", 6, "холод", "con", "3к6", "конус 15 фт", 13},
                                           {"blue", 11, "молния", "dex", "4к6", "линия 5 × 30 фт", 14},
                                           {"green", 16, "яд", "con", "5к6", "конус 15 фт", 15}}) {
        SCOPED_TRACE(k.ancestor);
        const Character c = hero("dragonborn", Json{{"draconic-ancestry", {{"option", k.ancestor}}}}, k.level);
        EXPECT_TRUE(has(computeDefenses(c, lib).damageResistances, k.resistance));
        const auto actions = raceSaveActions(c, lib, computeSheet(c, lib));
        ASSERT_EQ(actions.size(), 1u);
        EXPECT_EQ(actions[0].name, "Оружие дыхания");
        EXPECT_EQ(actions[0].dc.value, k.dc);
        EXPECT_EQ(actions[0].save, k.save);
        EXPECT_EQ(actions[0].damage, k.damage);
        // The resistance and the breath share one damage type, since both come from the chosen
        // ancestor.
        EXPECT_EQ(actions[0].damageType, k.resistance);
        EXPECT_EQ(actions[0].area, k.area);
        EXPECT_EQ(actions[0].recharge, "short");
    }
    // No ancestor yet: no resistance, a breath without a type, and the page asks.
    const Character none = hero("dragonborn", Json());
    EXPECT_TRUE(computeDefenses(none, lib).damageResistances.empty());
    // The breath action is still listed without an ancestor; only its type is empty, so callers
    // must cope with an empty string here.
    EXPECT_EQ(raceSaveActions(none, lib, computeSheet(none, lib)).at(0).damageType, "");
    EXPECT_EQ(openRaceChoices(none, lib), (std::vector<std::string>{"Драконьи корни"}));
    const Character unknown = hero("dragonborn", Json{{"draconic-ancestry", {{"option", "purple"}}}});
    EXPECT_TRUE(computeDefenses(unknown, lib).damageResistances.empty());
}

TEST(RaceTraits, HighElfCantripAndLanguageDwarfToolsAndWeapons) {
    const Library lib = baseLibrary();
    // The cleric cantrip stands first on purpose of the case: if a refused pick used up the single
    // slot, fire-bolt would not be granted.
    const Character elf = hero("elf-high", Json{{"high-elf-cantrip", {{"spells", {"sacred-flame", "fire-bolt"}}}},
                                                {"extra-language", {{"languages", {"Драконий"}}}}});
    const auto granted = grantedSpellIds(elf, lib);
    EXPECT_TRUE(has(granted, "fire-bolt"));
    EXPECT_FALSE(has(granted, "sacred-flame")) << "not on the wizard's list";
    const auto grants = featSpellGrants(elf, lib);
    ASSERT_EQ(grants.size(), 1u);
    // Spells from races and feats come back in one list; this flag tells them apart, and the
    // ability is the one the cantrip is cast with.
    EXPECT_TRUE(grants[0].race);
    EXPECT_EQ(grants[0].ability, std::optional<std::string>("int"));
    EXPECT_EQ(raceTraitGrants(elf, lib).languages, (std::vector<std::string>{"Драконий"}));
    const auto elfWeapons = inventoryProficiencies(elf, lib).weapons;
    EXPECT_TRUE(has(elfWeapons, "Длинные луки"));

    // A copy is extended because the pick is stored as an item id, while the proficiency list
    // shows the item's name taken from the library.
    Library withTools = lib;
    put(withTools, TemplateKind::Item, Json::parse(R"({"id":"smiths-tools","name":"Инструменты кузнеца","kind":"gear"})"));
    const Character dwarf = hero("dwarf-hill", Json{{"tool-proficiency", {{"tools", {"smiths-tools"}}}}});
    const Proficiencies p = inventoryProficiencies(dwarf, withTools);
    EXPECT_TRUE(has(p.tools, "Инструменты кузнеца"));
    EXPECT_TRUE(has(p.weapons, "Боевые молоты"));
    const Character wrongTool = hero("dwarf-hill", Json{{"tool-proficiency", {{"tools", {"thieves-tools"}}}}});
    EXPECT_TRUE(inventoryProficiencies(wrongTool, withTools).tools.empty());
    // A refused tool is treated like no pick: it grants nothing and the trait stays on the list of
    // open choices.
    EXPECT_EQ(openRaceChoices(wrongTool, withTools), (std::vector<std::string>{"Ремесло предков"}));
}

// Tools in the order met: the first class's, a later class's instrument, the race's
// pick, the background's; on the inventory's list and the printed sheet.
TEST(RaceTraits, ToolProficienciesFromClassRaceAndBackground) {
    Library lib = baseLibrary();
    put(lib, TemplateKind::Item, Json::parse(R"({"id":"masons-tools","name":"Инструменты каменщика","kind":"gear"})"));
    put(lib, TemplateKind::Item, Json::parse(R"({"id":"lute","name":"Лютня","kind":"gear"})"));
    Character c = hero("dwarf-hill", Json{{"tool-proficiency", {{"tools", {"masons-tools"}}}}});
    // The bard comes second, so its instrument is read from the multiclass picks, keyed by class
    // id, and not from a first-class grant.
    c.classes = {{"rogue", 3, std::nullopt, Json::object()}, {"bard", 1, std::nullopt, Json::object()}};
    c.choices.multiclassTools = std::map<std::string, std::string>{{"bard", "lute"}};
    c.choices.background = "criminal";
    // The order is part of the contract, since the printed line checked below joins the same names
    // in the same order.
    EXPECT_EQ(inventoryProficiencies(c, lib).tools,
              (std::vector<std::string>{"Воровские инструменты", "Лютня", "Инструменты каменщика", "Один игровой набор"}));
    const auto lines = printSheetLines(buildPrintSheet(c, computeSheet(c, lib), lib));
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "Инструменты: Воровские инструменты, Лютня, Инструменты каменщика, Один игровой набор"),
              lines.end());
}

TEST(RaceTraits, LanguagesOfTheRaceAndItsPicks) {
    const Library lib = baseLibrary();
    const Character elf = hero("elf-high", Json{{"extra-language", {{"languages", {"Драконий", "Орочий"}}}}});
    // The race's own languages come first and the pick is appended; the second pick is past the
    // trait's count and is dropped.
    EXPECT_EQ(heroLanguages(elf, lib), (std::vector<std::string>{"Общий", "Эльфийский", "Драконий"})) << "one pick";
    // An unknown race gives an empty list, without even the common language as a fallback.
    EXPECT_TRUE(heroLanguages(hero("no-such-race", Json()), lib).empty());
}
