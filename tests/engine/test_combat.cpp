// Hit points, death saves, hit dice, rests, battle rounds and the effects of
// conditions and armour on rolls.
#include "engine/combat.h"

#include "engine/data/builtin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace vm;

namespace {

// Goes through the real parser, so a case states just the fields it needs and may also pass
// malformed JSON, as the odd-state test does with strings and an array.
PlayState state(const Json& j) { return playStateFromJson(j); }

// A source that always gives the same number: rollDie(n) = floor(v * n) + 1.
RandomSource fixed(double v) {
    // Captures v by value, so the returned source stays valid after this call ends. With v = 0.5 a
    // d8 gives floor(4.0) + 1 = 5.
    return [v] { return v; };
}

// ---- damage ----

struct DamageCase {
    // Becomes the suffix of the generated test's name, so it must be unique in the suite and hold
    // just letters, digits or underscores.
    const char* name;
    const char* state;
    int maxHp;
    // A double, not an int, so that cases can pass fractions, NaN and infinity.
    double amount;
    // The complete expected patch: a key left out here asserts that the damage does not touch that
    // field.
    const char* patch;
};

class Damage : public ::testing::TestWithParam<DamageCase> {};

// Compares the whole patch for equality, so an extra key fails the case just as a wrong value
// does.
TEST_P(Damage, Patch) {
    const auto& c = GetParam();
    EXPECT_EQ(applyDamage(state(Json::parse(c.state)), c.maxHp, c.amount), Json::parse(c.patch));
}

// Counts only the failures that a hit adds. A normal hit at 0 hp adds one and a critical adds two;
// saves that were stable start again from zero, which is why 3 successes and 0 failures end at 2.
TEST(CombatDamage, CriticalAtZeroAddsTwoFailures) {
    const struct {
        const char* state;
        bool critical;
        int failures;
    } cases[] = {
        {R"({"hp":0,"conditions":["unconscious"],"deathSaves":{"successes":1,"failures":0}})", false, 1},
        {R"({"hp":0,"conditions":["unconscious"],"deathSaves":{"successes":1,"failures":0}})", true, 2},
        {R"({"hp":0,"conditions":["unconscious"],"deathSaves":{"successes":0,"failures":2}})", true, 3},
        {R"({"hp":0,"conditions":["unconscious"],"deathSaves":{"successes":3,"failures":0}})", true, 2},  // stable, then hit
        {R"({"hp":5,"deathSaves":{"successes":0,"failures":0}})", true, 0},  // the drop itself adds none
    };
    for (const auto& c : cases) {
        // 6 points stay well below the maximum of 30, so the massive damage rule, which sets three
        // failures at once, cannot hide the count under test.
        const Json patch = applyDamage(state(Json::parse(c.state)), 30, 6, c.critical);
        // The patch has no deathSaves when the hit leaves them alone, as on the drop from 5 hp.
        // The check must come first, because indexing a const Json with a missing key is not
        // allowed.
        const int failures = patch.contains("deathSaves") ? patch["deathSaves"]["failures"].get<int>() : 0;
        EXPECT_EQ(failures, c.failures) << c.state << (c.critical ? " critical" : "");
    }
}

// Each ordered comparison with NaN is false, so a guard written only as amount <= 0 would let it
// through; the cases expect an empty patch.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
// Passes a check for a positive amount but has no integer value, so it is expected to change
// nothing, like NaN.
const double kInf = std::numeric_limits<double>::infinity();

// Temporary hp go first: 8 damage against 5 temporary leaves 3, so 10 hp become 7. What is left
// after hp reach 0 is compared with the maximum: 40 against 10 hp leaves 30, equal to the maximum,
// and gives three failures; 39 leaves 29 and gives none. At 0 hp the whole remainder counts, so 30
// is massive there. Damage fully absorbed by temporary hp adds no failure. The amount is floored
// first, so 0.5 counts as no damage.
INSTANTIATE_TEST_SUITE_P(
    Combat, Damage,
    ::testing::Values(
        DamageCase{"TempTakesAll", R"({"hp":10,"tempHp":5})", 30, 3, R"({"tempHp":2,"hp":10})"},
        DamageCase{"TempThenHp", R"({"hp":10,"tempHp":5})", 30, 8, R"({"tempHp":0,"hp":7})"},
        DamageCase{"MassiveOnTheDrop", R"({"hp":10})", 30, 40,
                   R"({"tempHp":0,"hp":0,"conditions":["unconscious"],"deathSaves":{"successes":0,"failures":3}})"},
        DamageCase{"OneShortOfMassive", R"({"hp":10})", 30, 39, R"({"tempHp":0,"hp":0,"conditions":["unconscious"]})"},
        DamageCase{"DropKeepsSaves", R"({"hp":4,"deathSaves":{"successes":1,"failures":1}})", 30, 6,
                   R"({"tempHp":0,"hp":0,"conditions":["unconscious"]})"},
        DamageCase{"AtZeroAddsFailure", R"({"hp":0,"conditions":["unconscious"],"deathSaves":{"successes":1,"failures":1}})", 30, 5,
                   R"({"tempHp":0,"hp":0,"deathSaves":{"successes":1,"failures":2}})"},
        DamageCase{"StableStartsDyingAgain", R"({"hp":0,"deathSaves":{"successes":3,"failures":0}})", 30, 5,
                   R"({"tempHp":0,"hp":0,"conditions":["unconscious"],"deathSaves":{"successes":0,"failures":1}})"},
        DamageCase{"ThirdFailure", R"({"hp":0,"deathSaves":{"successes":0,"failures":2}})", 30, 5,
                   R"({"tempHp":0,"hp":0,"conditions":["unconscious"],"deathSaves":{"successes":0,"failures":3}})"},
        DamageCase{"FailuresCapAtThree", R"({"hp":0,"deathSaves":{"successes":0,"failures":3}})", 30, 5,
                   R"({"tempHp":0,"hp":0,"conditions":["unconscious"],"deathSaves":{"successes":0,"failures":3}})"},
        DamageCase{"MassiveAtZeroBeatsStable", R"({"hp":0,"deathSaves":{"successes":3,"failures":0}})", 30, 30,
                   R"({"tempHp":0,"hp":0,"conditions":["unconscious"],"deathSaves":{"successes":0,"failures":3}})"},
        DamageCase{"AtZeroTempAbsorbsAll", R"({"hp":0,"tempHp":5,"deathSaves":{"successes":1,"failures":1}})", 30, 3,
                   R"({"tempHp":2,"hp":0})"},
        // At 0 the hero falls unconscious (once) and loses its concentration; a
        // critical hit at 0 adds two failures.
        DamageCase{"DropEndsConcentration", R"({"hp":4,"conditions":["prone"],"concentration":"bless"})", 30, 6,
                   R"({"tempHp":0,"hp":0,"conditions":["prone","unconscious"],"concentration":null})"},
        DamageCase{"AlreadyUnconscious", R"({"hp":0,"conditions":["unconscious"],"deathSaves":{"successes":0,"failures":0}})",
                   30, 2, R"({"tempHp":0,"hp":0,"deathSaves":{"successes":0,"failures":1}})"},
        DamageCase{"AboveZeroKeepsConcentration", R"({"hp":10,"concentration":"bless"})", 30, 6, R"({"tempHp":0,"hp":4})"},
        DamageCase{"FractionRoundsDown", R"({"hp":10})", 30, 3.9, R"({"tempHp":0,"hp":7})"},
        DamageCase{"Zero", R"({"hp":10})", 30, 0, "{}"},
        DamageCase{"Negative", R"({"hp":10})", 30, -4, "{}"},
        DamageCase{"BelowOne", R"({"hp":10})", 30, 0.5, "{}"},
        DamageCase{"NotANumber", R"({"hp":10})", 30, kNaN, "{}"},
        DamageCase{"Infinite", R"({"hp":10})", 30, kInf, "{}"}),
    [](const auto& test) { return std::string(test.param.name); });

// ---- healing ----

struct HealCase {
    const char* name;
    const char* state;
    // Caps the result of healing, but hp already above it are kept, not lowered to it.
    int maxHp;
    double amount;
    // The complete expected patch; temporary hp are absent from it because healing does not change
    // them.
    const char* patch;
};

class Healing : public ::testing::TestWithParam<HealCase> {};

// As with damage, equality of the whole patch also proves which fields are left alone.
TEST_P(Healing, Patch) {
    const auto& c = GetParam();
    EXPECT_EQ(applyHealing(state(Json::parse(c.state)), c.maxHp, c.amount), Json::parse(c.patch));
}

// Each effective heal resets the death saves, even when hp were above 0. Waking depends on the hp
// before the heal: from 0 "unconscious" is removed and "prone" stays, while at 3 hp the conditions
// are not in the patch at all. 20 + 100 is cut to 30, but 28 hp over a maximum of 25 stay 28.
// Amounts that are zero, negative or NaN give an empty patch.
INSTANTIATE_TEST_SUITE_P(
    Combat, Healing,
    ::testing::Values(
        HealCase{"FromZeroResetsSaves", R"({"hp":0,"deathSaves":{"successes":0,"failures":2}})", 30, 5,
                 R"({"hp":5,"deathSaves":{"successes":0,"failures":0}})"},
        HealCase{"CapsAtMaximum", R"({"hp":20})", 30, 100, R"({"hp":30,"deathSaves":{"successes":0,"failures":0}})"},
        HealCase{"DeadHeroRises", R"({"hp":0,"deathSaves":{"successes":0,"failures":3}})", 30, 1,
                 R"({"hp":1,"deathSaves":{"successes":0,"failures":0}})"},
        HealCase{"AboveFallenMaximumKept", R"({"hp":28,"hpMaxSeen":25})", 25, 5,
                 R"({"hp":28,"deathSaves":{"successes":0,"failures":0}})"},
        HealCase{"TempUntouched", R"({"hp":3,"tempHp":4})", 30, 2,
                 R"({"hp":5,"deathSaves":{"successes":0,"failures":0}})"},
        HealCase{"FromZeroWakes", R"({"hp":0,"conditions":["prone","unconscious"]})", 30, 2,
                 R"({"hp":2,"deathSaves":{"successes":0,"failures":0},"conditions":["prone"]})"},
        HealCase{"AboveZeroKeepsConditions", R"({"hp":3,"conditions":["unconscious"]})", 30, 2,
                 R"({"hp":5,"deathSaves":{"successes":0,"failures":0}})"},
        HealCase{"Zero", R"({"hp":0})", 30, 0, "{}"},
        HealCase{"Negative", R"({"hp":0})", 30, -3, "{}"},
        HealCase{"NotANumber", R"({"hp":0})", 30, kNaN, "{}"}),
    [](const auto& test) { return std::string(test.param.name); });

// ---- death saves ----

TEST(CombatDeathSaves, TappingMarks) {
    struct Case {
        // Marks lit before the tap: successes, then failures.
        int s, f;
        const char* which;
        // The tapped mark, counted from 1 to 3; other numbers must change nothing.
        int n;
        int wantS, wantF;
    };
    // Tapping mark n lights the row up to n, unless n is already the last lit one, which lowers
    // the row to n - 1. So 2 successes with a tap on 2 become 1, while 1 success with the same tap
    // becomes 2.
    const Case cases[] = {
        {2, 0, "successes", 2, 1, 0},  // the last lit mark turns off
        {1, 0, "successes", 2, 2, 0},
        {0, 1, "failures", 3, 0, 3},
        {3, 2, "failures", 1, 3, 1},   // the other row is kept
        {2, 2, "failures", 4, 2, 2},   // no such mark
        {2, 2, "failures", 0, 2, 2},
        {2, 2, "other", 1, 2, 2},
    };
    for (const auto& c : cases) {
        PlayState s;
        // Sets the marks directly instead of through JSON, so the parser has no part in this test.
        s.deathSaves = DeathSaves{c.s, c.f};
        DeathSaves got = setDeathSavePip(s, c.which, c.n);
        EXPECT_EQ(got.successes, c.wantS) << c.s << "/" << c.f << " " << c.which << " " << c.n;
        EXPECT_EQ(got.failures, c.wantF) << c.s << "/" << c.f << " " << c.which << " " << c.n;
    }
}

TEST(CombatDeathSaves, RollOutcomes) {
    struct Case {
        // The raw random value, from 0 up to but not including 1; 0.45 gives floor(9) + 1 = 10,
        // the lowest success.
        double random;
        int d20;
        const char* outcome;
        // Changes to add to the current marks, not totals.
        int successes, failures;
        bool revives;
    };
    // The values sit on both sides of each boundary of the d20: 1 and 2, 9 and 10, 19 and 20. A 20
    // adds no success, because it sets revives instead.
    const Case cases[] = {
        {0.0, 1, "critical-failure", 0, 2, false},  {0.05, 2, "failure", 0, 1, false},
        {0.4, 9, "failure", 0, 1, false},           {0.45, 10, "success", 1, 0, false},
        {0.9, 19, "success", 1, 0, false},          {0.95, 20, "critical-success", 0, 0, true},
    };
    for (const auto& c : cases) {
        DeathSaveRoll r = rollDeathSave(fixed(c.random));
        EXPECT_EQ(r.d20, c.d20);
        EXPECT_EQ(r.outcome, c.outcome) << c.d20;
        EXPECT_EQ(r.successesDelta, c.successes) << c.d20;
        EXPECT_EQ(r.failuresDelta, c.failures) << c.d20;
        EXPECT_EQ(r.revives, c.revives) << c.d20;
    }
    // A natural 1 at two failures is death, not a fourth failure.
    DeathSaves dead = addDeathSaveRoll({0, 2}, rollDeathSave(fixed(0.0)));
    // 2 failures plus the 2 of a natural 1 would be 4; the sum is capped at 3.
    EXPECT_EQ(dead.failures, 3);
    EXPECT_EQ(dyingStatus(dead), "dead");
    // Three successes mean stable even with a failure marked; with neither row full the hero is
    // still dying.
    EXPECT_EQ(dyingStatus({3, 1}), "stable");
    EXPECT_EQ(dyingStatus({2, 2}), "dying");
}

// ---- hit dice ----

TEST(CombatHitDice, PoolsCapSpentDice) {
    std::vector<HitDiceEntry> dice{{10, 2}, {6, 3}};
    // The spent counts are out of step with the sheet on purpose: 5 spent of 2 d10 is cut to 2, -2
    // spent d6 is raised to 0, and the d8 has no pool because the sheet holds none.
    auto pools = hitDicePools(dice, std::map<int, int>{{10, 5}, {6, -2}, {8, 1}});
    // Stops the test here on a wrong size, since the lines below index the vector.
    ASSERT_EQ(pools.size(), 2u);
    EXPECT_EQ(pools[0], (HitDiePool{10, 2, 2}));
    EXPECT_EQ(pools[1], (HitDiePool{6, 3, 0}));
}

// The budget is half of all dice held, rounded down but at least one, and goes to the largest
// spent dice first. With 5d10 and 4d6 the budget is 9 / 2 = 4: three go to the spent d10s and the
// last to a d6, so 4 spent d6 become 3.
TEST(CombatHitDice, LongRestRecovery) {
    struct Case {
        const char* name;
        std::vector<HitDiceEntry> dice;
        // Spent dice by die size before the rest; sizes the sheet does not hold may appear.
        std::map<int, int> used;
        // Dice still spent after the rest. A size that falls to 0 is left out, not stored as 0.
        std::map<int, int> kept;
    };
    const Case cases[] = {
        {"budget two from five dice", {{10, 1}, {6, 4}}, {{10, 1}, {6, 3}}, {{6, 2}}},
        {"a single die comes back", {{8, 1}}, {{8, 1}}, {}},
        {"largest dice first", {{10, 5}, {6, 4}}, {{10, 3}, {6, 4}}, {{6, 3}}},
        {"order of the sheet does not matter", {{6, 4}, {10, 5}}, {{10, 3}, {6, 4}}, {{6, 3}}},
        {"sizes no longer held are dropped", {{10, 4}}, {{10, 4}, {8, 2}}, {{10, 2}}},
        {"nothing spent", {{12, 3}}, {}, {}},
        {"no dice at all", {}, {{6, 1}}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(recoverHitDiceOnLongRest(c.dice, c.used), c.kept) << c.name;
}

TEST(CombatHitDice, SpendingOne) {
    // Maximum hp, Constitution modifier, then the dice held as size and count.
    CombatNumbers sheet{30, 2, {{10, 1}, {8, 3}}};
    PlayState s = state(Json::parse(R"({"hp":10,"hitDiceUsed":{"8":1},"deathSaves":{"successes":1,"failures":0}})"));

    HitDieSpend r = spendHitDie(s, sheet, 8, fixed(0.5));  // d8 -> 5
    EXPECT_EQ(r.roll, 5);
    // The roll of 5 plus the modifier of 2.
    EXPECT_EQ(r.healed, 7);
    // Spending a die heals by the usual rules, so the death saves are reset along with the rise
    // from 10 to 17 hp, and the count of spent d8 goes from 1 to 2.
    EXPECT_EQ(r.patch, Json::parse(R"({"hp":17,"deathSaves":{"successes":0,"failures":0},"hitDiceUsed":{"8":2}})"));
    EXPECT_EQ(r.label, "Кость хитов к8");
    EXPECT_EQ(r.detail, "к8 5 +2 ТЕЛ");

    // A roll that CON brings to 0 heals nothing but the die is spent.
    CombatNumbers frail{30, -3, {{10, 1}}};
    HitDieSpend low = spendHitDie(s, frail, 10, fixed(0.1));  // d10 -> 2
    // 2 - 3 would be -1; the healing is held at 0, so a low roll cannot cost hp.
    EXPECT_EQ(low.healed, 0);
    // With nothing healed the patch has neither hp nor deathSaves. It carries the whole
    // hitDiceUsed map, so the d8 spent earlier must be in it too.
    EXPECT_EQ(low.patch, Json::parse(R"({"hitDiceUsed":{"8":1,"10":1}})"));
    // The negative modifier is printed with a true minus sign, not a hyphen, so the expected text
    // must use the same character.
    EXPECT_EQ(low.detail, "к10 2 −3 ТЕЛ");

    // No unspent die of that size, or no such size: nothing happens.
    PlayState spent = state(Json::parse(R"({"hp":10,"hitDiceUsed":{"8":3}})"));
    // The d8 are all spent, 3 of 3, and the sheet holds no d12. A roll of 0, which no real die
    // gives, marks both refusals.
    for (int die : {8, 12}) {
        HitDieSpend none = spendHitDie(spent, sheet, die, fixed(0.5));
        EXPECT_EQ(none.roll, 0) << die;
        EXPECT_EQ(none.patch, Json::object()) << die;
    }
}

// ---- rests ----

std::vector<ResourceCounter> restResources() {
    // One counter for each kind of recovery: short rest, long rest and none. The test states also
    // use "gone", an id missing from this list.
    return {{"ki", "Ки", 5, "short", "pool", "Монах"},
            {"rage", "Ярость", 3, "long", "pips", "Варвар"},
            {"vow", "Обет", 1, "none", "pips", "Черта"}};
}

TEST(CombatRests, ShortRestRestoresShortResourcesAndPactSlots) {
    PlayState s = state(Json::parse(
        R"({"hp":5,"pactSlotsUsed":2,"slotsUsed":{"1":2},"resourcesUsed":{"ki":4,"rage":2,"vow":1,"gone":1}})"));
    // Only ki returns on a short rest. Rage waits for a long rest, vow has no recovery, and "gone"
    // is carried over because the patch holds the whole map. Ordinary spell slots are not in the
    // patch, unlike the pact slots.
    EXPECT_EQ(shortRest(s, restResources()),
              Json::parse(R"({"pactSlotsUsed":0,"resourcesUsed":{"gone":1,"ki":0,"rage":2,"vow":1}})"));
}

TEST(CombatRests, LongRest) {
    // Fills nearly every field, so the comparison below also shows what a long rest leaves alone.
    PlayState s = state(Json::parse(R"({"hp":3,"tempHp":4,"conditions":["poisoned"],"concentration":"bless",
        "pactSlotsUsed":1,"slotsUsed":{"1":2,"2":1},"resourcesUsed":{"ki":4,"rage":2,"vow":1,"gone":1},
        "hitDiceUsed":{"10":1,"6":3},"deathSaves":{"successes":1,"failures":2},"battle":{"round":2,"turn":"mine"}})"));
    CombatNumbers sheet{38, 1, {{10, 1}, {6, 4}}};
    // The conditions and the battle are absent from the patch, so a long rest does not end them.
    // Five dice give a budget of two: the spent d10 returns and drops out of the map, and the
    // spent d6 go from 3 to 2.
    EXPECT_EQ(longRest(s, sheet, restResources()), Json::parse(R"({
        "hp":38,"tempHp":0,"slotsUsed":{},"pactSlotsUsed":0,"concentration":null,
        "deathSaves":{"successes":0,"failures":0},
        "resourcesUsed":{"gone":1,"ki":0,"rage":0,"vow":1},
        "hitDiceUsed":{"6":2}})"));
}

TEST(CombatRests, UnlimitedCountersAreClearedByBothRests) {
    // Rage unlimited at 20 with a count left from level 19; the monk's ki as before.
    const std::vector<ResourceCounter> resources = {{"rage", "Ярость", 0, "long", "unlimited", "Варвар", true},
                                                    {"ki", "Ки", 5, "short", "pool", "Монах"}};
    PlayState s = state(Json::parse(R"({"hp":5,"resourcesUsed":{"rage":3,"ki":2}})"));
    // Rage is marked as a long rest resource, yet the short rest clears it too: the unlimited
    // flag, the last field of the counter, overrides the recovery kind.
    EXPECT_EQ(shortRest(s, resources)["resourcesUsed"], Json::parse(R"({"ki":0,"rage":0})"));
    CombatNumbers sheet{38, 1, {{12, 20}}};
    EXPECT_EQ(longRest(s, sheet, resources)["resourcesUsed"], Json::parse(R"({"ki":0,"rage":0})"));
}

// Hp follow a gain in the maximum but not a fall. From 30 to 38 the gain is 8, so 20 hp become 28.
// Hp of 0 stay 0, since a higher maximum must not revive anyone. With 40 hp and a maximum rising
// from 30 to 35, the cap of 35 would take hp away, so 40 is kept.
TEST(CombatRests, MaximumSeen) {
    struct Case {
        const char* name;
        // Without hpMaxSeen there is nothing to compare with, so the first call records the
        // maximum and leaves hp alone.
        const char* state;
        int maxHp;
        const char* patch;
    };
    const Case cases[] = {
        {"first sight records", R"({"hp":12})", 12, R"({"hpMaxSeen":12})"},
        {"gain raises hp", R"({"hp":20,"hpMaxSeen":30})", 38, R"({"hp":28,"hpMaxSeen":38})"},
        {"gain capped at maximum", R"({"hp":30,"hpMaxSeen":30})", 38, R"({"hp":38,"hpMaxSeen":38})"},
        {"fall keeps hp", R"({"hp":28,"hpMaxSeen":38})", 25, R"({"hpMaxSeen":25})"},
        {"gain at zero keeps zero", R"({"hp":0,"hpMaxSeen":30})", 38, R"({"hpMaxSeen":38})"},
        {"gain never lowers hp", R"({"hp":40,"hpMaxSeen":30})", 35, R"({"hp":40,"hpMaxSeen":35})"},
        {"unchanged", R"({"hp":20,"hpMaxSeen":30})", 30, "{}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(reconcileMaxHp(state(Json::parse(c.state)), c.maxHp), Json::parse(c.patch)) << c.name;
}

TEST(CombatRests, ConcentrationDC) {
    // The DC is half the damage rounded down, but at least 10: 35 gives 17, while 21 gives 10 by
    // either rule and 22 is the first to exceed the floor. NaN and negative damage fall back to
    // 10.
    const std::pair<double, int> cases[] = {{35, 17}, {7, 10}, {21, 10}, {22, 11}, {23, 11},
                                            {1, 10},  {0, 10}, {-40, 10}, {kNaN, 10}};
    for (auto [damage, dc] : cases) EXPECT_EQ(concentrationCheckDC(damage), dc) << damage;
}

// ---- battle ----

TEST(CombatBattle, TurnsAndRounds) {
    BattleState b = startBattle();
    EXPECT_EQ(b.round, 1);
    EXPECT_EQ(b.turn, "mine");
    // Durations of 3, 1 and 0 cover an effect that goes on, one that expires in this round and one
    // already expired.
    std::vector<TimedEffect> fx{{"Спешка", 3}, {"Благословение", 1}, {"Щит", 0}};

    TurnResult toEnemy = passTurn(b, fx);
    EXPECT_EQ(toEnemy.battle.round, 1);
    EXPECT_EQ(toEnemy.battle.turn, "enemy");
    EXPECT_FALSE(toEnemy.roundAdvanced);
    // Handing the turn to the enemy does not shorten the effects; only the return to "mine" starts
    // a round and counts them down.
    EXPECT_EQ(toEnemy.effects[0].rounds, 3);

    // Both the battle and the effects of the first result are passed on, because passTurn returns
    // new values and the caller has to carry them forward.
    TurnResult next = passTurn(toEnemy.battle, toEnemy.effects);
    EXPECT_EQ(next.battle.round, 2);
    EXPECT_EQ(next.battle.turn, "mine");
    EXPECT_TRUE(next.roundAdvanced);
    ASSERT_EQ(next.effects.size(), 3u);
    EXPECT_EQ(next.effects[0].rounds, 2);
    EXPECT_EQ(next.effects[1].rounds, 0);
    // An expired effect is held at 0 instead of going to -1.
    EXPECT_EQ(next.effects[2].rounds, 0);  // expired effects stay listed

    EXPECT_EQ(battlePatch(next.battle, next.effects)["battle"], Json::parse(R"({"round":2,"turn":"mine"})"));
    // Explicit nulls for both keys, so ending the battle also clears its timed effects.
    EXPECT_EQ(endBattlePatch(), Json::parse(R"({"battle":null,"effects":null})"));
}

TEST(CombatBattle, TimedEffects) {
    std::vector<TimedEffect> fx{{"Щит", 1}};
    // The name is trimmed at both ends, tab included, and 2.7 rounds are cut to 2.
    auto added = addTimedEffect(fx, "  Спешка \t", 2.7);
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(added[1].name, "Спешка");
    EXPECT_EQ(added[1].rounds, 2);
    // A new effect goes to the end of the list, so back() is the one just added; negative and NaN
    // durations become 0.
    EXPECT_EQ(addTimedEffect(fx, "Спешка", -4).back().rounds, 0);
    EXPECT_EQ(addTimedEffect(fx, "Спешка", kNaN).back().rounds, 0);
    // A no-break space counts as blank too, so the trimmed name is empty and nothing is added.
    EXPECT_EQ(addTimedEffect(fx, " \u00a0 ", 3).size(), 1u);

    // Returns a changed copy: the loop below still finds 2 rounds at index 1 of added, not 5.
    EXPECT_EQ(setTimedEffectRounds(added, 1, 5)[1].rounds, 5);
    EXPECT_EQ(setTimedEffectRounds(added, 0, -2)[0].rounds, 0);
    // Just below the range, just past its end (the size is 2) and far outside it; each must leave
    // the list as it was.
    for (long long bad : {-1LL, 2LL, 100LL}) {
        auto same = setTimedEffectRounds(added, bad, 9);
        EXPECT_EQ(same[0].rounds, 1);
        EXPECT_EQ(same[1].rounds, 2);
        EXPECT_EQ(removeTimedEffect(added, bad).size(), 2u);
    }
    auto removed = removeTimedEffect(added, 0);
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0].name, "Спешка");
}

// ---- effects on rolls ----

TEST(CombatRollEffects, PoisonedAndInvisibleCancelOnAttacks) {
    // The last id is unknown to the table and must add nothing, not even a note.
    RollEffects fx = conditionRollEffects({"poisoned", "invisible", "homebrew-curse"});
    ASSERT_EQ(fx.attack.size(), 2u);
    // The last two members limit an effect to one ability or to a list of them; both empty means
    // that it applies without limit.
    EXPECT_EQ(fx.attack[0], (RollEffect{"disadvantage", "отравлен", {}, {}}));
    EXPECT_EQ(fx.attack[1], (RollEffect{"advantage", "невидим", {}, {}}));
    EXPECT_EQ(resolveRollMode("normal", attackRollEffects(fx)), "normal");
    // The poison's check disadvantage applies to every ability.
    EXPECT_EQ(resolveRollMode("normal", checkRollEffects(fx, "wis")), "disadvantage");
    // Holds modes for rolls made against the hero. Only invisibility adds one here; being poisoned
    // does not change how others attack.
    ASSERT_EQ(fx.attacked.size(), 1u);
    EXPECT_EQ(fx.attacked[0].mode, "disadvantage");
    EXPECT_TRUE(fx.notes.empty());
}

TEST(CombatRollEffects, RestrainedHampersOnlyDexSaves) {
    RollEffects fx = conditionRollEffects({"restrained"});
    EXPECT_EQ(resolveRollMode("normal", saveRollEffects(fx, "dex")), "disadvantage");
    // The filter leaves out the Dexterity entry altogether, so with no entries the base mode comes
    // back unchanged, as the next line shows.
    EXPECT_TRUE(saveRollEffects(fx, "str").empty());
    EXPECT_EQ(resolveRollMode("advantage", saveRollEffects(fx, "str")), "advantage");
}

TEST(CombatRollEffects, ConditionNotesInListOrder) {
    RollEffects fx = conditionRollEffects({"prone", "exhaustion", "grappled"});
    // Three conditions but two notes: exhaustion acts through its check entry and has no note
    // here.
    ASSERT_EQ(fx.notes.size(), 2u);
    EXPECT_EQ(fx.notes[0], "Сбит с ног: атаки по вам — преимущество с 5 фт, помеха издалека.");
    EXPECT_EQ(fx.notes[1], "Схвачен: скорость 0.");
    ASSERT_EQ(fx.check.size(), 1u);
    EXPECT_EQ(fx.check[0].source, "Истощение 1") << "the bare condition is level 1";
    // Every built-in condition id has a row in the table.
    for (const auto& t : builtinIndex().of(TemplateKind::Condition)) {
        RollEffects one = conditionRollEffects({t->id});
        const bool anything = !one.attack.empty() || !one.check.empty() || !one.save.empty() ||
                              !one.attacked.empty() || !one.notes.empty();
        EXPECT_TRUE(anything) << t->id;
    }
}

TEST(CombatRollEffects, ResolveMode) {
    const RollEffect adv{"advantage", "a", {}, {}}, dis{"disadvantage", "d", {}, {}};
    struct Case {
        const char* base;
        std::vector<RollEffect> entries;
        const char* mode;
    };
    // The base mode counts like one more entry. One advantage and one disadvantage cancel whatever
    // their numbers, so two against one is still "normal", and several of the same kind do not add
    // up.
    const Case cases[] = {
        {"normal", {}, "normal"},
        {"advantage", {}, "advantage"},
        {"disadvantage", {}, "disadvantage"},
        {"normal", {adv}, "advantage"},
        {"normal", {dis, dis}, "disadvantage"},
        {"normal", {adv, adv, dis}, "normal"},
        {"advantage", {dis}, "normal"},
        {"disadvantage", {adv}, "normal"},
        {"advantage", {adv}, "advantage"},
    };
    for (const auto& c : cases) EXPECT_EQ(resolveRollMode(c.base, c.entries), c.mode) << c.base << " " << c.entries.size();
}

Character hero(const char* json) { return characterFromJson(Json::parse(json)); }

TEST(CombatRollEffects, ArmourWithoutProficiency) {
    const Library& lib = builtinIndex();
    // The shield is carried but not equipped, so only the chain mail may cause a penalty.
    Character wizard = hero(R"({"classes":[{"ref":"wizard","level":3}],
        "inventory":[{"ref":"chain-mail","equipped":true},{"ref":"shield","equipped":false}]})");
    RollEffects fx = armorProficiencyEffects(wizard, lib);
    const std::string source = "Кольчуга (нет владения)";
    ASSERT_EQ(fx.attack.size(), 1u);
    EXPECT_EQ(fx.attack[0], (RollEffect{"disadvantage", source, {}, {}}));
    ASSERT_EQ(fx.check.size(), 1u);
    // Checks use one entry with a list of abilities, while saves below use one entry for each
    // ability, so a reader of these effects must handle both forms.
    EXPECT_EQ(fx.check[0].abilities, (std::vector<std::string>{"str", "dex"}));
    ASSERT_EQ(fx.save.size(), 2u);
    EXPECT_EQ(fx.save[0].ability, "str");
    EXPECT_EQ(fx.save[1].ability, "dex");
    EXPECT_EQ(fx.notes, std::vector<std::string>{
        "Кольчуга: без владения — помеха на атаки, проверки и спасброски СИЛ/ЛОВ; нельзя накладывать заклинания."});
    // The check disadvantage reaches STR and DEX checks only.
    EXPECT_EQ(checkRollEffects(fx, "dex").size(), 1u);
    EXPECT_TRUE(checkRollEffects(fx, "int").empty());

    // A fighter taken first gives heavy armour; taken later, only light and medium
    // armour and shields. Feats' grants count too.
    Character multi = hero(R"({"classes":[{"ref":"fighter","level":1},{"ref":"wizard","level":3}],
        "inventory":[{"ref":"chain-mail","equipped":true},{"ref":"shield","equipped":true}]})");
    // Equality with an empty RollEffects covers the notes as well as the rolls.
    EXPECT_EQ(armorProficiencyEffects(multi, lib), RollEffects{});
    Character later = hero(R"({"classes":[{"ref":"wizard","level":3},{"ref":"fighter","level":1}],
        "inventory":[{"ref":"chain-mail","equipped":true},{"ref":"shield","equipped":true}]})");
    RollEffects laterFx = armorProficiencyEffects(later, lib);
    ASSERT_EQ(laterFx.attack.size(), 1u);  // the chain mail, not the shield
    EXPECT_EQ(laterFx.attack[0].source, source);

    // A copy, because lib is a const reference to the shared built-in library and the feat is
    // needed only here.
    Library withFeat = lib;
    withFeat.of(TemplateKind::Feat).put(makeTemplate(TemplateKind::Feat,
        Json::parse(R"({"id":"armored","name":"Бронированный","text":"т","grants":["Тяжёлые доспехи"]})")));
    // The feat covers the plate and the druid's own class the shield. The third item's id is not
    // in the library and must be skipped without a penalty or an error.
    Character druid = hero(R"({"classes":[{"ref":"druid","level":1}],"choices":{"feats":["armored"]},
        "inventory":[{"ref":"plate","equipped":true},{"ref":"shield","equipped":true},{"ref":"no-such-item","equipped":true}]})");
    EXPECT_EQ(armorProficiencyEffects(druid, withFeat), RollEffects{});
    // The same druid against the library without the added feat: the chosen id gives no
    // proficiency, so the plate is penalised again.
    RollEffects noFeat = armorProficiencyEffects(druid, lib);
    ASSERT_EQ(noFeat.attack.size(), 1u);  // the plate, not the shield
    EXPECT_EQ(noFeat.attack[0].source, "Латы (нет владения)");
}

TEST(CombatRollEffects, LifeDomainClericWearsHeavyArmour) {
    // The compiled-in cleric is of the Life domain: heavy armour from cleric level 1,
    // also as a later class (the feature's proficiency is no multiclass list).
    const Library& lib = builtinIndex();
    for (const char* classes :
         {R"([{"ref":"cleric","level":1}])", R"([{"ref":"wizard","level":3},{"ref":"cleric","level":1}])"}) {
        // The class list is spliced in as raw JSON, so both orders of classes share the same
        // inventory.
        const std::string json =
            std::string(R"({"classes":)") + classes + R"(,"inventory":[{"ref":"plate","equipped":true}]})";
        EXPECT_EQ(armorProficiencyEffects(hero(json.c_str()), lib), RollEffects{}) << classes;
    }
    Character wizard = hero(R"({"classes":[{"ref":"wizard","level":3}],"inventory":[{"ref":"plate","equipped":true}]})");
    // The control case: the wizard alone is penalised for the plate, so the pass above comes from
    // the cleric level.
    EXPECT_EQ(armorProficiencyEffects(wizard, lib).attack.size(), 1u);
}

TEST(CombatRollEffects, MergeKeepsBundleOrder) {
    RollEffects a = conditionRollEffects({"poisoned"});
    RollEffects b = conditionRollEffects({"blinded"});
    RollEffects m = mergeRollEffects({a, b});
    // Entries are joined in the order of the bundles and none are dropped, so each source can
    // still be shown.
    ASSERT_EQ(m.attack.size(), 2u);
    EXPECT_EQ(m.attack[0].source, "отравлен");
    EXPECT_EQ(m.attack[1].source, "ослеплён");
    // The poisoned bundle has no notes, so the merged notes equal those of the second bundle.
    EXPECT_EQ(m.notes, b.notes);
    Json j = rollEffectsToJson(m);
    // The empty ability limits are left out of the JSON, not written as empty values.
    EXPECT_EQ(j["attacked"], Json::parse(R"([{"mode":"advantage","source":"ослеплён"}])"));
}

TEST(CombatConsumables, HealFormula) {
    struct Case {
        const char* description;
        // Empty when the text gives no healing formula; otherwise the normalised dice string.
        std::optional<std::string> formula;
    };
    // The formula comes from free text and is normalised: Latin and Cyrillic die letters become
    // one, spaces go, a typographic minus becomes a hyphen and a missing dice count becomes 1.
    // Dice alone are not enough, as the fire resistance case shows, nor is a word of restoring
    // without dice.
    const Case cases[] = {
        {"Восстанавливает 2d4+2 хитов при употреблении (действие).", "2к4+2"},
        {"Выпив его, вы восстановите 4к4 + 4 хита.", "4к4+4"},
        {"Исцеляет д8 − 1 хит.", "1к8-1"},
        {"Лечение: 10к4+20.", "10к4+20"},
        {"Даёт сопротивление огню на 1к4 часа.", std::nullopt},  // not about healing
        {"Восстанавливает силы после отдыха.", std::nullopt},    // no dice
    };
    for (const auto& c : cases) {
        ItemTemplate item;
        item.kind = "consumable";
        item.description = c.description;
        EXPECT_EQ(consumableHealFormula(item), c.formula) << c.description;
    }
    ItemTemplate plain;
    EXPECT_EQ(consumableHealFormula(plain), std::nullopt);
    EXPECT_FALSE(isConsumable(plain));
    const ItemTemplate* potion = builtinIndex().item("potion-of-healing");
    // Stops the test before the pointer is dereferenced if the built-in id is missing.
    ASSERT_NE(potion, nullptr);
    EXPECT_TRUE(isConsumable(*potion));
    EXPECT_EQ(consumableHealFormula(*potion), "2к4+2");
}

// ---- odd state ----

TEST(CombatOddState, NeverThrowsAndStaysInRange) {
    // Covers values out of range, very large numbers, wrong types, a non-numeric die size, both
    // save rows full at once and a state that is not an object.
    const char* states[] = {
        R"({"hp":-5,"tempHp":-3,"deathSaves":{"successes":7,"failures":-2}})",
        R"({"hp":2000000000,"tempHp":2000000000,"hpMaxSeen":-40})",
        R"({"hp":"many","tempHp":null,"deathSaves":[1,2],"hitDiceUsed":{"8":-4,"x":2,"10":99}})",
        R"({"hp":0,"deathSaves":{"successes":3,"failures":3},"resourcesUsed":{"ki":-1}})",
        R"([])",
    };
    const int maxima[] = {-10, 0, 1, 30, 2000000000};
    // 1e300 is finite but far beyond any integer type, so it tests the conversion of the amount,
    // which a check for infinity alone would not cover.
    const double amounts[] = {-1, 0, 1, 7, 1e300, kNaN};
    for (const char* st : states) {
        PlayState s = state(Json::parse(st));
        for (int maxHp : maxima) {
            for (double amount : amounts) {
                Json patches[2];
                ASSERT_NO_THROW(patches[0] = applyDamage(s, maxHp, amount)) << st;
                ASSERT_NO_THROW(patches[1] = applyHealing(s, maxHp, amount)) << st;
                for (const Json& p : patches) {
                    // Read as long long because the inputs go up to 2000000000, and a sum of two
                    // such values would not fit in an int.
                    if (p.contains("hp")) { EXPECT_GE(p["hp"].get<long long>(), 0) << st << " " << amount; }
                    if (p.contains("tempHp")) { EXPECT_GE(p["tempHp"].get<long long>(), 0) << st; }
                    if (p.contains("deathSaves")) {
                        EXPECT_LE(p["deathSaves"]["failures"].get<int>(), 3) << st;
                        EXPECT_GE(p["deathSaves"]["successes"].get<int>(), 0) << st;
                    }
                }
            }
            // A negative modifier and a negative dice count, combined with each maximum, including
            // those at or below 0.
            CombatNumbers sheet{maxHp, -5, {{8, 2}, {10, -1}}};
            EXPECT_NO_THROW(reconcileMaxHp(s, maxHp));
            EXPECT_NO_THROW(longRest(s, sheet, restResources()));
            EXPECT_NO_THROW(shortRest(s, restResources()));
            EXPECT_NO_THROW(spendHitDie(s, sheet, 8, fixed(0.99)));
            // A die of size 0 is not on the sheet, so this call takes the path where nothing is
            // spent.
            EXPECT_NO_THROW(spendHitDie(s, sheet, 0, fixed(0.99)));
        }
        DeathSaves d = deathSavesOf(s);
        // Both rows must come back within 0 to 3, whatever was stored, such as 7 successes and -2
        // failures.
        EXPECT_TRUE(d.successes >= 0 && d.successes <= 3 && d.failures >= 0 && d.failures <= 3) << st;
        EXPECT_NO_THROW(conditionRollEffects({"", "nope", "poisoned"}));
    }
    BattleState odd{-7, "sideways"};
    TurnResult r = passTurn(odd, {{"x", -3}});
    // Round -7 is treated as round 1, and the unknown turn as the hero's own, so passing it leads
    // to the enemy without starting a new round.
    EXPECT_EQ(r.battle.round, 1);
    EXPECT_EQ(r.battle.turn, "enemy");
}

}  // namespace
