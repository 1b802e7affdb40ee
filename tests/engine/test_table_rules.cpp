// Rules the sheet keeps for the player at the table: the six levels of exhaustion
// on every number they touch and the long rest that lowers them, conditions that
// stop the hero, and one shield.
#include "engine/combat.h"
#include "engine/roll_effects.h"

#include "test_sheet_support.h"

using namespace vm;
using namespace sheet_test;

namespace {

// A fighter 5 (hit points 44 with CON 14) of 30 ft, with a level of exhaustion.
Character exhausted(int level, std::vector<std::string> conditions = {}) {
    // The 44 comes from a d10 class with CON 14: 10 + 2 at level 1, then four levels of 6 + 2, so
    // 12 + 32. The halved maximum of 22 below rests on it.
    Character c = hero("human", {{"fighter", 5}}, abilities(16, 12, 14, 10, 10, 10));
    c.state.conditions = std::move(conditions);
    // Level 0 leaves the field at its default, so a hero can carry the "exhaustion" condition with
    // no stored level. The old-toggle cases need exactly that state.
    if (level > 0) c.state.exhaustion = level;
    return c;
}

// Folds the effects into one mode, starting from a plain roll, so a table row can compare a single
// word.
std::string modeOf(const std::vector<RollEffect>& fx) { return resolveRollMode("normal", fx); }

}  // namespace

// Levels add up: row 4 keeps the disadvantage of levels 1 and 3 and the halved speed of level 2.
// Row 0 is the control that must leave the numbers alone.
TEST(Exhaustion, EveryLevelOnEveryNumberItTouches) {
    const Library lib = baseLibrary();
    const struct {
        int level;
        const char* checks;
        const char* attacks;  // and saving throws
        double speed;
        double maxHp;
    } cases[] = {
        {0, "normal", "normal", 30, 44},
        {1, "disadvantage", "normal", 30, 44},
        {2, "disadvantage", "normal", 15, 44},
        {3, "disadvantage", "disadvantage", 15, 44},
        {4, "disadvantage", "disadvantage", 15, 22},
        {5, "disadvantage", "disadvantage", 0, 22},
        {6, "disadvantage", "disadvantage", 0, 22},
    };
    for (const auto& c : cases) {
        const Character h = exhausted(c.level);
        EXPECT_EQ(exhaustionLevel(h.state), c.level);
        // One set of effects is built from the state and then filtered by kind of roll. Level 1
        // must pass the filter for checks and stay out of attacks and saves.
        const RollEffects fx = stateRollEffects(h.state);
        EXPECT_EQ(modeOf(checkRollEffects(fx, "str")), c.checks) << c.level;
        EXPECT_EQ(modeOf(attackRollEffects(fx)), c.attacks) << c.level;
        EXPECT_EQ(modeOf(saveRollEffects(fx, "con")), c.attacks) << c.level;
        const Sheet sh = computeSheet(h, lib);
        EXPECT_EQ(sh.speed.value, c.speed) << c.level;
        EXPECT_EQ(sh.maxHp.value, c.maxHp) << c.level;
        EXPECT_EQ(fx.notes.empty(), c.level == 0) << c.level;
    }
    // The sources say why.
    const Sheet four = computeSheet(exhausted(4), lib);
    // A halving is listed as a signed difference, 15 − 30 = −15, under the level that brings it
    // in, so a hero at level 4 still shows "2" for speed. Reading back() relies on the penalty
    // being added last.
    EXPECT_EQ(four.speed.sources.back().label, "Истощение 2: скорость ×½");
    EXPECT_EQ(four.speed.sources.back().value, -15);
    EXPECT_EQ(four.maxHp.sources.back().label, "Истощение 4: максимум ×½");
    EXPECT_EQ(four.maxHp.sources.back().value, -22);
    EXPECT_EQ(computeSheet(exhausted(5), lib).speed.sources.back().label, "Истощение 5: скорость 0");
    EXPECT_EQ(stateRollEffects(exhausted(6).state).notes.back(), "Истощение 6: смерть.");
}

TEST(Exhaustion, StoredLevelsAndTheOldToggle) {
    // A hero stored with only the condition reads as level 1; a level is kept 0..6.
    EXPECT_EQ(exhaustionLevel(exhausted(0, {"exhaustion"}).state), 1);
    EXPECT_EQ(exhaustionLevel(playStateFromJson(Json::parse(R"({"hp":3,"exhaustion":9})"))), 6);
    EXPECT_EQ(exhaustionLevel(playStateFromJson(Json::parse(R"({"hp":3,"exhaustion":-2})"))), 0);
    EXPECT_EQ(playStateToJson(playStateFromJson(Json::parse(R"({"hp":3,"conditions":[],"exhaustion":2})")))["exhaustion"], 2);

    // Setting a level keeps the condition in step, other conditions untouched.
    const PlayState s = exhausted(0, {"prone"}).state;
    // A patch carries what changes: going from 0 to 3 writes both fields, while three to 9 (capped
    // at 6) omits "conditions" because the condition is already there. A null clears the stored
    // level.
    EXPECT_EQ(exhaustionPatch(s, 3), Json::parse(R"({"exhaustion":3,"conditions":["prone","exhaustion"]})"));
    const PlayState three = exhausted(3, {"prone", "exhaustion"}).state;
    EXPECT_EQ(exhaustionPatch(three, 0), Json::parse(R"({"exhaustion":null,"conditions":["prone"]})"));
    EXPECT_EQ(exhaustionPatch(three, 9), Json::parse(R"({"exhaustion":6})"));
}

TEST(Exhaustion, LongRestLowersByOne) {
    const CombatNumbers numbers{44, 2, {{10, 5}}};
    const struct {
        int level;
        std::vector<std::string> conditions;
        const char* exhaustion;  // the patch's field, or "" when absent
    } cases[] = {
        {4, {"exhaustion"}, "3"},
        {1, {"exhaustion"}, "null"},
        {0, {"exhaustion"}, "null"},  // the old toggle: level 1, rested away
        {0, {}, ""},
    };
    for (const auto& c : cases) {
        const Json patch = longRest(exhausted(c.level, c.conditions).state, numbers, {});
        // dump() gives "null" for a cleared level and "3" for a lowered one, so a field that is
        // present but null stays distinct from one that is absent.
        EXPECT_EQ(patch.contains("exhaustion") ? patch["exhaustion"].dump() : "", c.exhaustion) << c.level;
        if (std::string(c.exhaustion) == "null") {
            EXPECT_EQ(patch["conditions"], Json::array());
        }
    }
}

TEST(TableRules, GrappledAndRestrainedStopTheHero) {
    const Library lib = baseLibrary();
    for (const char* id : {"grappled", "restrained"}) {
        const Sheet sh = computeSheet(exhausted(0, {id}), lib);
        EXPECT_EQ(sh.speed.value, 0) << id;
        EXPECT_EQ(sh.speed.sources.back().value, -30) << id;
    }
    EXPECT_EQ(computeSheet(exhausted(0, {"prone"}), lib).speed.value, 30);
}

TEST(TableRules, OneShieldCounts) {
    const Library lib = baseLibrary();
    const Json oneShield = Json::array({inv("shield", true)});
    // Two separate worn entries, not one with a quantity. With DEX 10 the sum is 10 + 2 = 12;
    // adding both shields would give 14.
    const Json twoEntries = Json::array({inv("shield", true), inv("shield", true)});
    const double one = computeSheet(hero("human", {{"fighter", 1}}, abilities(10, 10, 10, 10, 10, 10), Json::object(), oneShield), lib).armorClass.value;
    const double two = computeSheet(hero("human", {{"fighter", 1}}, abilities(10, 10, 10, 10, 10, 10), Json::object(), twoEntries), lib).armorClass.value;
    EXPECT_EQ(one, 12);
    EXPECT_EQ(two, 12) << "two equipped shields are still one";
}
