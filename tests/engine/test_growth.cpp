// Growing a hero: ability score improvements with their cap and their levels,
// expertise picks, the skill of a later class, styles tied to their class, and the
// notes of the next level.
#include "engine/fighting_styles.h"
#include "engine/growth.h"
#include "engine/heropage.h"
#include "engine/levelup.h"
#include "engine/resources.h"
#include "engine/spellcasting.h"

#include "test_sheet_support.h"

#include <gtest/gtest.h>

using namespace vm;
using namespace sheet_test;

namespace {

// Builds one entry in the stored JSON form of abilityImprovements. The modes used in these tests
// are "plus2", "plus1" and "feat".
Json improvement(const char* cls, int level, const char* mode, std::vector<std::string> abilities) {
    return Json{{"class", cls}, {"level", level}, {"mode", mode}, {"abilities", std::move(abilities)}};
}

// Applies a patch the way a stored hero would take it: choices go to JSON, the patch is merged in,
// and the result is read back. Classes and scores come from c unchanged. The patch functions
// return an empty object as a refusal, and merging that changes nothing.
Character withPatch(const Character& c, const Json& patch) {
    Json choices = choicesToJson(c.choices);
    mergePatch(choices, patch);
    Character out = c;
    out.choices = choicesFromJson(choices);
    return out;
}

}  // namespace

// The expected sources hold just the base score and the improvements, so nothing from the race may
// appear. In each row the source amounts add up to the value.
TEST(Growth, ImprovementsRaiseScoresUpToTwenty) {
    const Library lib = baseLibrary();
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, int>> classes;
        int intScore;
        Json improvements;
        double value;
        Sources sources;
    };
    // Improvements apply in level order and stop at 20. In the capped row 17 + 2 = 19, so the
    // second +2 can add just 1, and its source shows that 1 together with the limit. An
    // improvement that gives nothing because of the cap is still listed, with 0, whereas an entry
    // that does not apply at all leaves no source.
    const std::vector<Case> cases = {
        {"+2 at 4", {{"wizard", 4}}, 16, Json::array({improvement("wizard", 4, "plus2", {"int"})}), 18,
         {{"база", 16}, {"Увеличение (Волшебник 4)", 2}}},
        {"+1 to two at 8 after +2 at 4", {{"wizard", 8}}, 15,
         Json::array({improvement("wizard", 4, "plus2", {"int"}), improvement("wizard", 8, "plus1", {"wis", "int"})}), 18,
         {{"база", 15}, {"Увеличение (Волшебник 4)", 2}, {"Увеличение (Волшебник 8)", 1}}},
        {"the cap eats one point and says so", {{"wizard", 8}}, 17,
         Json::array({improvement("wizard", 4, "plus2", {"int"}), improvement("wizard", 8, "plus2", {"int"})}), 20,
         {{"база", 17}, {"Увеличение (Волшебник 4)", 2}, {"Увеличение (Волшебник 8) · 20 (предел)", 1}}},
        {"at 20 already the improvement gives nothing, shown", {{"wizard", 4}}, 20,
         Json::array({improvement("wizard", 4, "plus2", {"int"})}), 20,
         {{"база", 20}, {"Увеличение (Волшебник 4) · 20 (предел)", 0}}},
        {"a level not reached does nothing", {{"wizard", 7}}, 16,
         Json::array({improvement("wizard", 8, "plus2", {"int"})}), 16, {{"база", 16}}},
        {"a level that is not an improvement level does nothing", {{"wizard", 7}}, 16,
         Json::array({improvement("wizard", 6, "plus2", {"int"})}), 16, {{"база", 16}}},
        {"a class the hero lacks does nothing", {{"wizard", 8}}, 16,
         Json::array({improvement("fighter", 4, "plus2", {"int"})}), 16, {{"база", 16}}},
        {"the fighter's level 6", {{"fighter", 6}}, 16, Json::array({improvement("fighter", 6, "plus2", {"int"})}), 18,
         {{"база", 16}, {"Увеличение (Воин 6)", 2}}},
        {"plus2 uses its first ability only", {{"wizard", 4}}, 16,
         Json::array({improvement("wizard", 4, "plus2", {"wis", "int"})}), 16, {{"база", 16}}},
        {"a feat level raises nothing", {{"wizard", 4}}, 16, Json::array({improvement("wizard", 4, "feat", {"int"})}), 16,
         {{"база", 16}}},
        {"the first entry of a level counts, a duplicate not", {{"wizard", 4}}, 16,
         Json::array({improvement("wizard", 4, "plus2", {"int"}), improvement("wizard", 4, "plus2", {"int"})}), 18,
         {{"база", 16}, {"Увеличение (Волшебник 4)", 2}}},
    };
    for (const auto& c : cases) {
        // Names the row in the output of any failure below, including those inside expectSourced.
        SCOPED_TRACE(c.what);
        const Character h =
            hero("no-such-race", c.classes, abilities(10, 10, 10, c.intScore, 10, 10), Json{{"abilityImprovements", c.improvements}});
        const Sheet sh = computeSheet(h, lib);
        expectSourced(sh.abilityScore("int"), c.value, c.sources);
    }

    // The score's new modifier reaches what rests on it: a wizard 8 with INT 16 and
    // +2 at 4 and 8 has save DC 8 + 3 + 5 = 16 (INT 20).
    const Character wizard8 = hero("no-such-race", {{"wizard", 8}}, abilities(10, 10, 10, 16, 10, 10),
                                   Json{{"abilityImprovements", Json::array({improvement("wizard", 4, "plus2", {"int"}),
                                                                              improvement("wizard", 8, "plus2", {"int"})})}});
    const Sheet sh = computeSheet(wizard8, lib);
    EXPECT_EQ(sh.abilityMod("int"), 5);
    // front() on an empty vector is undefined, so the test has to stop here if the wizard has no
    // spellcasting.
    ASSERT_FALSE(sh.spellcasting.empty());
    EXPECT_EQ(sh.spellcasting.front().saveDC.value, 16);
}

TEST(Growth, ImprovementPatchesRowsAndTheFeatCounter) {
    const Library lib = baseLibrary();
    Character h = hero("no-such-race", {{"wizard", 8}, {"fighter", 6}}, abilities(10, 10, 10, 16, 10, 10));

    // Rows: each class's improvement levels reached, in class order.
    std::vector<std::string> labels;
    for (const auto& r : improvementRows(h, lib)) labels.push_back(r.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"Волшебник 4", "Волшебник 8", "Воин 4", "Воин 6"}));
    // Unlike the rows, this line names all the improvement levels of a class, also those above the
    // hero's level: the wizard is 8, yet 12, 16 and 19 are listed.
    EXPECT_EQ(improvementLevelsLine(h, lib), "Волшебник 4/8/12/16/19 · Воин 4/6/8/12/14/16/19");

    // Refusals: a level not reached or not an improvement level, an unknown mode or ability.
    EXPECT_EQ(improvementPatch(h, "wizard", 12, "plus2", {"int"}), Json::object());
    EXPECT_EQ(improvementPatch(h, "wizard", 5, "plus2", {"int"}), Json::object());
    // The hero has no rogue levels, so level 4 of that class is refused as well.
    EXPECT_EQ(improvementPatch(h, "rogue", 4, "plus2", {"int"}), Json::object());
    EXPECT_EQ(improvementPatch(h, "wizard", 4, "plus3", {"int"}), Json::object());
    EXPECT_EQ(improvementPatch(h, "wizard", 4, "plus2", {"luck"}), Json::object());

    // plus2 keeps one ability, plus1 two distinct ones; a level set again replaces its entry.
    h = withPatch(h, improvementPatch(h, "wizard", 4, "plus2", {"int", "wis"}));
    // Repeats are dropped before the list is cut to two: con, con, str, dex becomes con, str.
    // Cutting first would leave con alone.
    h = withPatch(h, improvementPatch(h, "fighter", 4, "plus1", {"con", "con", "str", "dex"}));
    h = withPatch(h, improvementPatch(h, "wizard", 4, "plus1", {"int", "dex"}));
    // The field is optional and is dereferenced below, so its presence has to be asserted first.
    ASSERT_TRUE(h.choices.abilityImprovements);
    // Three writes leave two entries, because the second one for wizard 4 took the place of the
    // first.
    ASSERT_EQ(h.choices.abilityImprovements->size(), 2u);
    EXPECT_EQ((*h.choices.abilityImprovements)[0].abilities, (std::vector<std::string>{"int", "dex"}));
    EXPECT_EQ((*h.choices.abilityImprovements)[1].abilities, (std::vector<std::string>{"con", "str"}));

    // A level spent on a feat shows the feat taken; the counter counts feats and raises.
    h = withPatch(h, improvementPatch(h, "wizard", 8, "feat", {}));
    // The feat itself is stored apart from the improvement entry, so two patches are needed: one
    // marks wizard 8 as a feat level, the other takes the feat that the row then shows.
    h = withPatch(h, toggleFeatPatch(h, lib, "grappler"));
    const auto rows = improvementRows(h, lib);
    // Rows follow class order and then level, so index 1 is wizard 8 and index 3 is fighter 6.
    EXPECT_EQ(rows[1].mode, "feat");
    EXPECT_EQ(rows[1].feat, lib.get(TemplateKind::Feat, "grappler")->name);
    EXPECT_TRUE(rows[1].complete);
    EXPECT_FALSE(rows[3].complete) << "nothing chosen at fighter 6";
    const FeatCard card = featCard(h, lib, false, "");
    // Four improvement levels are reached: wizard 4 and 8, fighter 4 and 6.
    EXPECT_EQ(card.slots, 4);
    EXPECT_EQ(card.taken, 3) << "two raises and one feat";

    // Fewer levels: the improvements of lost levels stop counting and the next write drops them.
    h.classes[0].level = 5;
    // Lowering the level leaves the wizard 8 entry in the stored choices; activeImprovements just
    // skips it. It is removed when improvementPatch next writes the list, as checked below.
    EXPECT_EQ(activeImprovements(h).size(), 2u) << "wizard 4 and fighter 4";
    const Json patch = improvementPatch(h, "fighter", 6, "plus2", {"str"});
    // The patch carries the complete list, not the changed entry alone: wizard 4, fighter 4 and
    // the new fighter 6.
    const Json& list = patch["abilityImprovements"];
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]["level"], 4);
    EXPECT_EQ(list[1]["class"], "fighter");
    EXPECT_EQ(list[2]["level"], 6) << "the wizard's level-8 feat entry went with the level";

    // Clearing the last one removes the field.
    Character one = hero("no-such-race", {{"wizard", 4}}, abilities(10, 10, 10, 16, 10, 10),
                         Json{{"abilityImprovements", Json::array({improvement("wizard", 4, "plus2", {"int"})})}});
    // An empty mode clears the level. With no entries left the patch holds null instead of an
    // empty array, so that merging it deletes the key.
    EXPECT_EQ(improvementPatch(one, "wizard", 4, "", {}), (Json{{"abilityImprovements", nullptr}}));
}

TEST(Growth, ExpertiseSlotsPicksAndTheSheet) {
    const Library lib = baseLibrary();
    // Rogue 1 proficient in Stealth and Acrobatics; DEX 16 (+3), proficiency +2.
    Character rogue = hero("no-such-race", {{"rogue", 1}}, abilities(10, 16, 10, 10, 10, 10),
                           Json{{"skills", {"stealth", "acrobatics"}}});
    // The sheet is passed along with the hero, so it has to be computed again after any change to
    // the choices or the level.
    auto slots = expertiseSlots(rogue, lib, computeSheet(rogue, lib));
    ASSERT_EQ(slots.size(), 1u);
    EXPECT_EQ(slots[0].label, "Компетентность (Плут 1)");
    // Unfilled places are empty strings, so the list shows how many picks the slot has and a pick
    // keeps its position.
    EXPECT_EQ(slots[0].picks, (std::vector<std::string>{"", ""}));
    std::vector<std::string> keys;
    for (const auto& [key, label] : slots[0].options) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"acrobatics", "stealth", "thieves-tools"}));

    // A skill the hero is not proficient in is refused; a pick moves between places.
    EXPECT_EQ(expertisePatch(rogue, lib, computeSheet(rogue, lib), 0, 0, "arcana"), Json::object());
    // The arguments before the key are the slot and the place within it, both counted from 0; with
    // two picks, place 2 is out of range.
    EXPECT_EQ(expertisePatch(rogue, lib, computeSheet(rogue, lib), 0, 2, "stealth"), Json::object()) << "two picks only";
    rogue = withPatch(rogue, expertisePatch(rogue, lib, computeSheet(rogue, lib), 0, 0, "stealth"));
    EXPECT_EQ(rogue.choices.expertise, (std::vector<std::string>{"stealth"}));
    rogue = withPatch(rogue, expertisePatch(rogue, lib, computeSheet(rogue, lib), 0, 1, "stealth"));
    // Picking stealth for the second place takes it out of the first, which becomes an empty
    // string. Closing the gap instead would shift the other picks, and keeping both would spend
    // two picks on one skill.
    EXPECT_EQ(rogue.choices.expertise, (std::vector<std::string>{"", "stealth"}));
    rogue = withPatch(rogue, expertisePatch(rogue, lib, computeSheet(rogue, lib), 0, 0, "thieves-tools"));
    EXPECT_EQ(rogue.choices.expertise, (std::vector<std::string>{"thieves-tools", "stealth"}));

    // The sheet doubles the skill picked; the tools pick doubles no skill.
    Sheet sh = computeSheet(rogue, lib);
    // The doubled bonus is a single source of 2 * 2 = 4, so stealth is 3 + 4 = 7, against 3 + 2 =
    // 5 for acrobatics.
    expectSourced(sh.skill("stealth"), 7, {{"ЛОВ", 3}, {"БМ ×2 (компетенция)", 4}});
    expectSourced(sh.skill("acrobatics"), 5, {{"ЛОВ", 3}, {"БМ", 2}});

    // Rogue 6 has a second slot whose picks follow the first's; rogue 15 doubles +5.
    rogue.classes[0].level = 15;
    // Level 15 raises the proficiency bonus to +5, so the old sheet no longer fits the hero and is
    // replaced before the slots are built.
    sh = computeSheet(rogue, lib);
    slots = expertiseSlots(rogue, lib, sh);
    ASSERT_EQ(slots.size(), 2u);
    EXPECT_EQ(slots[1].label, "Компетентность (Плут 6)");
    // All slots share one flat list. The first slot holds places 0 and 1, so the second begins at
    // 2, and its pick 0 is stored as the third element.
    EXPECT_EQ(slots[1].first, 2);
    rogue = withPatch(rogue, expertisePatch(rogue, lib, sh, 1, 0, "acrobatics"));
    EXPECT_EQ(rogue.choices.expertise, (std::vector<std::string>{"thieves-tools", "stealth", "acrobatics"}));
    sh = computeSheet(rogue, lib);
    // 3 from Dexterity plus twice 5.
    EXPECT_EQ(sh.skill("stealth").value, 3 + 10);
    EXPECT_EQ(sh.skill("acrobatics").value, 3 + 10);

    // The bard's come at 3 and 10, without tools; a fighter has none.
    const Character bard = hero("no-such-race", {{"bard", 10}}, abilities(10, 10, 10, 10, 10, 10),
                                Json{{"skills", {"persuasion"}}});
    slots = expertiseSlots(bard, lib, computeSheet(bard, lib));
    ASSERT_EQ(slots.size(), 2u);
    EXPECT_EQ(slots[0].level, 3);
    EXPECT_EQ(slots[1].level, 10);
    for (const auto& [key, label] : slots[0].options) EXPECT_NE(key, "thieves-tools");
    // One level below the bard's first expertise, so there is no slot at all, not one with empty
    // options.
    const Character bard2 = hero("no-such-race", {{"bard", 2}}, abilities(10, 10, 10, 10, 10, 10));
    EXPECT_TRUE(expertiseSlots(bard2, lib, computeSheet(bard2, lib)).empty());
}

TEST(Growth, TheSkillOfALaterClass) {
    const Library lib = baseLibrary();
    // The order of the classes matters: the first is the starting class, and the later ones are
    // what multiclassSkillSlots looks at.
    Character h = hero("no-such-race", {{"fighter", 3}, {"rogue", 1}, {"wizard", 1}}, abilities(10, 10, 10, 10, 10, 10));
    auto slots = multiclassSkillSlots(h, lib);
    ASSERT_EQ(slots.size(), 1u) << "the rogue gives one, the wizard none";
    EXPECT_EQ(slots[0].label, "Навык мультикласса (Плут)");
    EXPECT_EQ(slots[0].options.size(), 11u) << "from the rogue's list";
    EXPECT_EQ(multiclassSkillPatch(h, lib, "rogue", "skill", "arcana"), Json::object()) << "not on the rogue's list";
    EXPECT_EQ(multiclassSkillPatch(h, lib, "fighter", "skill", "athletics"), Json::object()) << "the first class gives no slot";
    h = withPatch(h, multiclassSkillPatch(h, lib, "rogue", "skill", "stealth"));
    // The pick has to reach the sheet as a proficiency, not just be stored in the choices.
    EXPECT_EQ(computeSheet(h, lib).skill("stealth").proficiency, "prof");

    // A bard taken second chooses from every skill, and an instrument among those the
    // Library has; a rogue taken first has no such slot.
    Library withLute = lib;
    // The lute goes into a copy, so the plain library can still show below what happens when no
    // instrument exists.
    put(withLute, TemplateKind::Item, Json{{"id", "lute"}, {"name", "Лютня"}, {"kind", "gear"}});
    Character bard = hero("no-such-race", {{"wizard", 1}, {"bard", 1}}, abilities(10, 10, 10, 10, 10, 10));
    slots = multiclassSkillSlots(bard, withLute);
    ASSERT_EQ(slots.size(), 2u);
    EXPECT_EQ(slots[0].options.size(), 18u);
    EXPECT_EQ(slots[1].label, "Инструмент мультикласса (Бард)");
    // Options are pairs of the stored id and the name shown.
    EXPECT_EQ(slots[1].options, (std::vector<std::pair<std::string, std::string>>{{"lute", "Лютня"}}));
    EXPECT_EQ(multiclassSkillSlots(bard, lib).size(), 1u) << "no instrument in the Library: no slot";
    // A drum is refused because the library has no such item, just as a skill outside the class's
    // list is.
    EXPECT_EQ(multiclassSkillPatch(bard, withLute, "bard", "tool", "drum"), Json::object());
    // The pick is stored under the class id, so that picks of several later classes do not
    // overwrite one another.
    EXPECT_EQ(multiclassSkillPatch(bard, withLute, "bard", "tool", "lute"), (Json{{"multiclassTools", {{"bard", "lute"}}}}));
    bard = withPatch(bard, multiclassSkillPatch(bard, withLute, "bard", "tool", "lute"));
    EXPECT_EQ(multiclassSkillSlots(bard, withLute)[1].picked, "lute");
    // An empty pick clears the class's entry. It was the last one, so the field goes to null and
    // is removed on merging.
    EXPECT_EQ(multiclassSkillPatch(bard, withLute, "bard", "tool", ""), (Json{{"multiclassTools", nullptr}}));
    // The stored skill belongs to a class that now comes first. It stays in the choices but has no
    // effect: no slot is offered and the sheet shows no proficiency.
    const Character rogueFirst = hero("no-such-race", {{"rogue", 1}, {"fighter", 1}}, abilities(10, 10, 10, 10, 10, 10),
                                      Json{{"multiclassSkills", {{"rogue", "stealth"}}}});
    EXPECT_TRUE(multiclassSkillSlots(rogueFirst, lib).empty());
    EXPECT_EQ(computeSheet(rogueFirst, lib).skill("stealth").proficiency, "none");
}

TEST(Growth, StylesStayWithTheClassThatGaveThem) {
    const Library lib = baseLibrary();
    // Stored before styles were tied to classes: paladin 1 / fighter 1 with Archery.
    const Character old = hero("no-such-race", {{"paladin", 1}, {"fighter", 1}}, abilities(14, 16, 10, 10, 10, 10),
                               Json{{"fightingStyles", {"archery"}}});
    // A paladin 1 has no style yet, so the single slot is the fighter's, and the old list, which
    // names no class, fills it by position.
    auto slots = fightingStyleSlots(old, lib);
    ASSERT_EQ(slots.size(), 1u);
    EXPECT_EQ(slots[0].picked, "archery");

    // Raising the paladin to 2 adds a slot before the fighter's: Archery stays the fighter's.
    const auto next = levelUp(old, lib, "paladin");
    // levelUp returns an optional, which is dereferenced from here on.
    ASSERT_TRUE(next);
    slots = fightingStyleSlots(*next, lib);
    ASSERT_EQ(slots.size(), 2u);
    // Slots follow class order, so the paladin's new slot takes index 0 and pushes the fighter's
    // to 1. Read by position alone, the stored list would now give Archery to the wrong class.
    EXPECT_EQ(slots[0].classRef, "paladin");
    EXPECT_EQ(slots[0].picked, "");
    EXPECT_EQ(slots[1].classRef, "fighter");
    EXPECT_EQ(slots[1].picked, "archery");
    EXPECT_EQ(next->choices.fightingStyles, (std::vector<std::string>{"archery"})) << "the stored list is kept";

    // A pick writes both forms; the paladin's defence goes to the paladin.
    const Json patch = fightingStylePatch(*next, lib, 0, "defense");
    // The flat list holds the picks in slot order and the map holds the same picks by class, so
    // the two must be written together to agree.
    EXPECT_EQ(patch, (Json{{"fightingStyles", {"defense", "archery"}},
                           {"classFightingStyles", {{"paladin", {"defense"}}, {"fighter", {"archery"}}}}}));

    // Without the tie the old reading would have moved Archery to the paladin's slot.
    Character untied = old;
    // Setting the level directly skips levelUp and the tie it makes, so the list is still read by
    // position and slot 0, now the paladin's, receives Archery.
    untied.classes[0].level = 2;
    EXPECT_EQ(fightingStyleSlots(untied, lib)[0].picked, "archery");
    // Pinning records the picks as the present slots read them. It must happen before the level
    // changes, while the fighter's slot is still the first. The paladin has no slot at level 1 and
    // so no entry in the map.
    EXPECT_EQ(pinFightingStyles(old, lib).choices.classFightingStyles,
              (std::map<std::string, std::vector<std::string>>{{"fighter", {"archery"}}}));
}

TEST(Growth, NextLevelNotesAndMulticlassMinimums) {
    const Library lib = baseLibrary();
    const Character h = hero("no-such-race", {{"rogue", 5}, {"fighter", 3}}, abilities(10, 14, 10, 12, 10, 10));
    // The note is about the level that would be gained, not the current one: rogue 5 becomes 6 and
    // gets its second expertise, and fighter 3 becomes 4 and gets an improvement.
    EXPECT_EQ(nextLevelNote(h, lib, "rogue"), "компетентность: 2");
    EXPECT_EQ(nextLevelNote(h, lib, "fighter"), "увеличение характеристик или черта");
    EXPECT_EQ(nextLevelNote(h, lib, "paladin"), "") << "a paladin 1 brings no style, casting tables or improvement";
    const Character lone = hero("no-such-race", {{"wizard", 1}}, abilities(10, 10, 10, 10, 10, 10));
    // A class the hero does not have yet is treated as gaining its level 1.
    EXPECT_EQ(nextLevelNote(lone, lib, "fighter"), "боевой стиль");
    EXPECT_EQ(nextLevelNote(lone, lib, "ranger"), "навык мультикласса");
    // An unknown class id yields an empty note, not an error.
    EXPECT_EQ(nextLevelNote(h, lib, "no-such-class"), "");

    const Sheet sh = computeSheet(h, lib);
    // Intelligence 12 is one short. Dexterity 14 covers both classes the hero already has, so the
    // note names the wizard alone.
    EXPECT_EQ(multiclassMinimumNote(h, lib, sh, "wizard"), "нужно 13: ИНТ (Волшебник)");
    // Dexterity is high enough and Wisdom alone is missing, yet both are named: the requirement of
    // a class is shown whole.
    EXPECT_EQ(multiclassMinimumNote(h, lib, sh, "ranger"), "нужно 13: ЛОВ и МДР (Следопыт)");
    // The minimum itself is enough: Intelligence 13 passes.
    const Character strong = hero("no-such-race", {{"rogue", 5}}, abilities(13, 14, 10, 13, 10, 10));
    EXPECT_EQ(multiclassMinimumNote(strong, lib, computeSheet(strong, lib), "wizard"), "");
    // Intelligence meets the wizard's minimum here, but Dexterity 12 fails that of the rogue, so
    // the note names the class already taken.
    const Character weak = hero("no-such-race", {{"rogue", 5}}, abilities(13, 12, 10, 13, 10, 10));
    EXPECT_EQ(multiclassMinimumNote(weak, lib, computeSheet(weak, lib), "wizard"), "нужно 13: ЛОВ (Плут)")
        << "the classes the hero has count too";
}

TEST(Growth, NewChoicesRoundTripAndOldHeroesReadAsNone) {
    // The empty first place in the fighter's styles is part of the data and has to survive reading
    // and writing, since later picks depend on their position.
    const Json choices = {
        {"abilityImprovements", Json::array({improvement("wizard", 4, "plus1", {"int", "con"})})},
        {"classFightingStyles", {{"fighter", {"", "archery"}}}},
        {"multiclassSkills", {{"rogue", "stealth"}}},
        {"multiclassTools", {{"bard", "lute"}}},
    };
    const CharacterChoices read = choicesFromJson(choices);
    ASSERT_TRUE(read.abilityImprovements);
    EXPECT_EQ(read.abilityImprovements->at(0).classRef, "wizard");
    // The written form must equal the input exactly, so no field may be lost and no default may be
    // added.
    EXPECT_EQ(choicesToJson(read), choices);
    const CharacterChoices old = choicesFromJson(Json{{"feats", {"grappler"}}});
    // Missing fields are read as absent optionals, not as empty containers. That is what lets an
    // older hero be written back below without new keys.
    EXPECT_FALSE(old.abilityImprovements);
    EXPECT_FALSE(old.classFightingStyles);
    EXPECT_FALSE(old.multiclassSkills);
    EXPECT_EQ(choicesToJson(old), (Json{{"feats", {"grappler"}}}));
}

TEST(Growth, TheLineOfMissedMinimums) {
    const Library lib = baseLibrary();
    // Rogue (DEX) with DEX 12: every new class asks for it too.
    const Character h = hero("no-such-race", {{"rogue", 3}}, abilities(14, 12, 10, 8, 13, 10));
    // Strength 14 satisfies the fighter and Wisdom 13 the cleric, so neither appears in the line.
    // The paladin fails on Charisma 10 alone, but its whole requirement is printed. The rogue's
    // own Dexterity is short for any new class, so it is stated once at the end instead of under
    // each name.
    const Sheet sh = computeSheet(h, lib);
    EXPECT_EQ(multiclassMinimumsLine(h, lib, sh, {"wizard", "fighter", "paladin", "cleric"}),
              "Не хватает 13: Волшебник — ИНТ; Паладин — СИЛ и ХАР. Для любого нового класса: ЛОВ (Плут).");
    // Dexterity and Intelligence are both exactly 13; with nothing missing, the line is empty.
    const Character fine = hero("no-such-race", {{"rogue", 3}}, abilities(14, 13, 10, 13, 13, 10));
    EXPECT_EQ(multiclassMinimumsLine(fine, lib, computeSheet(fine, lib), {"wizard", "fighter"}), "");
}

// The compiled-in classes carry their SRD subclass in the class's progression: those
// features apply while no subclass is chosen or that one, not for another subclass.
TEST(Growth, TheBuiltInSubclassesFeaturesOnlyForIt) {
    const Library lib = baseLibrary();
    // Gathers the feature names of all the hero's classes into one flat list for the prefix checks
    // below.
    auto featureNames = [&](const Character& c) {
        std::vector<std::string> names;
        for (const auto& cls : featureCatalogue(c, lib).classes)
            for (const auto& f : cls.features) names.push_back(f.name);
        return names;
    };
    // Matching by prefix covers the whole group of patron features, whose names begin with the
    // same word, without listing them.
    auto has = [](const std::vector<std::string>& names, const std::string& prefix) {
        return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return n.rfind(prefix, 0) == 0; });
    };
    Character warlock = hero("no-such-race", {{"warlock", 5}}, abilities(10, 10, 10, 10, 10, 16));
    EXPECT_TRUE(has(featureNames(warlock), "Исчадие: ")) << "no subclass chosen: the SRD's";
    // Naming the built-in subclass must give the same features as leaving the choice open.
    warlock.classes[0].subclass = "fiend";
    EXPECT_TRUE(has(featureNames(warlock), "Исчадие: "));
    warlock.classes[0].subclass = "great-old-one";
    EXPECT_FALSE(has(featureNames(warlock), "Исчадие: ")) << "another patron";
    // Another subclass removes just the built-in subclass's features; those of the class itself
    // stay.
    EXPECT_TRUE(has(featureNames(warlock), "Пакт-магия"));

    // Their numbers and spells go with them: the draconic sorcerer's hit points, the
    // Life domain's spells.
    Character sorcerer = hero("no-such-race", {{"sorcerer", 4}}, abilities(10, 10, 10, 10, 10, 16));
    // Measured while no subclass is set, so the built-in one applies and its hit points are
    // included.
    const double draconic = computeSheet(sorcerer, lib).maxHp.value;
    sorcerer.classes[0].subclass = "wild-magic";
    // Class, level and scores are otherwise equal, so the difference of 4 at level 4 comes from
    // the subclass alone.
    EXPECT_EQ(computeSheet(sorcerer, lib).maxHp.value, draconic - 4) << "Draconic Resilience: +1 a level";
    Character cleric = hero("no-such-race", {{"cleric", 1}}, abilities(10, 10, 10, 10, 16, 10));
    // No subclass is chosen, so the list is filled by the built-in Life domain.
    EXPECT_FALSE(alwaysPreparedSpellIds(cleric, lib).empty());
    cleric.classes[0].subclass = "tempest";
    // After switching to another domain the Life spells must not linger, and nothing else fills
    // the list for this hero.
    EXPECT_TRUE(alwaysPreparedSpellIds(cleric, lib).empty());
}
