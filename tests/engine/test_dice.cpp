/*
 * Checks the path of a roll from text to total: an expression is parsed into dice terms and a flat
 * number, the dice are thrown with numbers from a random source, and the results are summed up by
 * term. The random source is a function giving numbers from 0 up to but not including 1. The tests
 * pass it in, scripted where the outcome must be known and seeded where it only has to repeat. A
 * scripted source is used up in order, so its values must stand in the order the dice are thrown.
 */
#include "engine/dice.h"

#include "support/dice.h"

#include <gtest/gtest.h>

using namespace vm;

// Parsing never fails: what can't be read is skipped and the rest is added up. "2d6*2" has no
// multiplication, so the last 2 is a flat bonus, and the sentence with an attack and damage gives
// 7 + 4 = 11. A minus goes into the count of its dice term. Sizes are capped: 1000 dice in a term
// become 999, and a huge number becomes 10000.
TEST(Dice, ParseRollExpression) {
    struct Case {
        const char* text;
        std::vector<RollTerm> dice;
        long long flat;
    } cases[] = {
        {"3к6 - 2", {{3, 6}}, -2},
        {"2k6", {{2, 6}}, 0},
        {"2K6+1Д4", {{2, 6}, {1, 4}}, 0},
        {"d20+5", {{1, 20}}, 5},
        {"-2d4", {{-2, 4}}, 0},
        {"1000d6", {{999, 6}}, 0},
        {"2d6*2", {{2, 6}}, 2},
        {"1d6 + 1d6", {{1, 6}, {1, 6}}, 0},  // kept apart, in text order
        {"2 − 1", {}, 1},
        {"1\u00a0000", {}, 1000},  // blanks go first, NBSP too
        {"5d", {}, 5},
        {"атака: +7, урон 1к8+4", {{1, 8}}, 11},
        {"2d0", {{2, 0}}, 0},
        {"0d6", {{0, 6}}, 0},
        {"99999999999999999999", {}, 10000},
        {"d", {}, 0},
        {"", {}, 0},
        {"+-3", {}, -3},
    };
    for (const auto& c : cases) {
        RollExpression e = parseRollExpression(c.text);
        EXPECT_EQ(e.dice, c.dice) << c.text;
        EXPECT_EQ(e.flat, c.flat) << c.text;
    }
    EXPECT_TRUE(hasDice("к20"));
    EXPECT_FALSE(hasDice("20"));
    EXPECT_FALSE(hasDice("ловкость"));  // "д" only reads as a die before digits
}

TEST(Dice, RollDieStaysInRange) {
    EXPECT_EQ(rollDie(6, scripted({0.0})), 1);
    EXPECT_EQ(rollDie(6, scripted({0.99999999})), 6);
    EXPECT_EQ(rollDie(6, scripted({0.5})), 4);
    EXPECT_EQ(rollDie(6, scripted({1.0})), 6);   // a faulty source cannot leave 1..6
    EXPECT_EQ(rollDie(6, scripted({-0.2})), 1);
    EXPECT_EQ(rollDie(0, scripted({0.7})), 0);   // a die without sides rolls 0
    EXPECT_EQ(rollDie(1, scripted({0.7})), 1);
    // Without a source the die uses the default one, so only the range can be checked.
    for (int i = 0; i < 200; ++i) {
        int r = rollDie(20);
        EXPECT_GE(r, 1);
        EXPECT_LE(r, 20);
    }
}

TEST(Dice, RollFormulaBreakdown) {
    // Doubling changes the term itself to 2d8, so it takes two values from the source: 5 + 7 + 3 =
    // 15.
    RollResult r = rollFormula("1d8+3", scripted({face(5, 8), face(7, 8)}), {.doubleDice = true});
    EXPECT_EQ(r.formula, "1d8+3");
    EXPECT_EQ(r.flat, 3);
    ASSERT_EQ(r.breakdown.size(), 1u);
    EXPECT_EQ(r.breakdown[0].term, "2d8");
    EXPECT_EQ(r.breakdown[0].rolls, (std::vector<int>{5, 7}));
    EXPECT_EQ(r.breakdown[0].subtotal, 12);
    EXPECT_EQ(r.total, 15);  // the flat part is not doubled

    RollResult neg = rollFormula("1d6 -2d4 + 1", scripted({face(6, 6), face(3, 4), face(4, 4)}));
    ASSERT_EQ(neg.breakdown.size(), 2u);
    EXPECT_EQ(neg.breakdown[1].term, "-2d4");
    // The rolls are kept positive as they fell; the minus applies to the subtotal only.
    EXPECT_EQ(neg.breakdown[1].rolls, (std::vector<int>{3, 4}));
    EXPECT_EQ(neg.breakdown[1].subtotal, -7);
    EXPECT_EQ(neg.total, 6 - 7 + 1);

    RollResult none = rollFormula("удача");
    EXPECT_EQ(none.total, 0);
    EXPECT_TRUE(none.breakdown.empty());

    // Dice without sides are still thrown and listed, two zeros here, and just add nothing.
    RollResult zero = rollFormula("2d0+1", scripted({0.3, 0.9}));
    EXPECT_EQ(zero.breakdown[0].rolls, (std::vector<int>{0, 0}));
    EXPECT_EQ(zero.total, 1);
}

// One roll throws at most kMaxRollDice dice, counted over every term (subtracted
// ones too) after a critical doubles them; above that nothing is rolled.
TEST(Dice, RollFormulaCapsTheDiceOfOneRoll) {
    // No term here is over the limit for a single one, so only the count over all terms can stop
    // the 12,987,000 dice.
    std::string many;
    for (int i = 0; i < 13000; ++i) many += "+999d10000";
    const struct {
        std::string text;
        bool crit;
        long long dice;  // 0: rolled
    } cases[] = {
        {"999d6+1d6", false, 0},
        {"999d6+2d6", false, 1001},
        {"600d6-401d4", false, 1001},
        {"500d6", true, 0},
        {"501d6", true, 1002},
        {many, false, 13000LL * 999},
    };
    for (const auto& c : cases) {
        try {
            const RollResult r = rollFormula(c.text, seededRandomSource(1), {.doubleDice = c.crit});
            std::size_t rolled = 0;
            for (const auto& b : r.breakdown) rolled += b.rolls.size();
            // Guards both directions: a case that should be refused but rolls fails here, and one
            // that should roll but throws fails on the message, which can't name 0 dice. The
            // accepted cases come to exactly 1000, as 999 + 1 and as 2 × 500. The label is cut
            // because the longest text has 130,000 characters.
            EXPECT_EQ(c.dice, 0) << c.text.substr(0, 40);
            EXPECT_EQ(rolled, 1000u) << c.text.substr(0, 40);
        } catch (const RollError& e) {
            EXPECT_EQ(e.what(), "Слишком много костей в одном броске: " + std::to_string(c.dice) + " (можно не больше 1000)")
                << c.text.substr(0, 40);
        }
    }
}

// A natural 20 or 1 is judged by the kept die alone: 20 and 1 with disadvantage is a "nat1". The
// modifier plays no part in it.
TEST(Dice, RollD20Modes) {
    struct Case {
        const char* mode;
        int first, second;
        int kept;
        std::optional<int> dropped;
        std::optional<std::string> crit;
    } cases[] = {
        {"advantage", 20, 1, 20, 1, "nat20"},
        {"disadvantage", 20, 1, 1, 20, "nat1"},
        {"advantage", 3, 11, 11, 3, std::nullopt},
        {"disadvantage", 3, 11, 3, 11, std::nullopt},
        {"normal", 20, 1, 20, std::nullopt, "nat20"},
        {"normal", 1, 20, 1, std::nullopt, "nat1"},
        {"sideways", 12, 1, 12, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        // Two values are scripted for every mode, but a normal roll reads the first only. An
        // unknown mode such as "sideways" is treated and reported as normal.
        D20Roll r = rollD20(4, c.mode, scripted({face(c.first, 20), face(c.second, 20)}));
        EXPECT_EQ(r.d20, c.kept) << c.mode;
        EXPECT_EQ(r.total, c.kept + 4);
        EXPECT_EQ(r.modifier, 4);
        EXPECT_EQ(r.dropped, c.dropped) << c.mode;
        EXPECT_EQ(r.crit, c.crit) << c.mode;
        if (c.dropped) {
            ASSERT_TRUE(r.both.has_value());
            EXPECT_EQ((*r.both)[0], c.first);
            EXPECT_EQ((*r.both)[1], c.second);
        } else {
            EXPECT_FALSE(r.both.has_value());
            EXPECT_EQ(r.mode, "normal");
        }
    }
}

TEST(Dice, SeededSourceIsDeterministic) {
    // A source carries its own state, so the two with seed 42 advance separately and must agree at
    // every step. For seed 43 one difference in 1000 is enough, since single values may coincide.
    RandomSource a = seededRandomSource(42), b = seededRandomSource(42), c = seededRandomSource(43);
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        double x = a(), y = b(), z = c();
        EXPECT_EQ(x, y);
        EXPECT_GE(x, 0.0);
        EXPECT_LT(x, 1.0);
        differs = differs || x != z;
    }
    EXPECT_TRUE(differs);
    EXPECT_EQ(rollFormula("4d6", seededRandomSource(7)).total, rollFormula("4d6", seededRandomSource(7)).total);
}
