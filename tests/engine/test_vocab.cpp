/*
 * Pins the fixed rule vocabulary and the small arithmetic built on it: lookups by key, modifiers,
 * number formatting, damage-type detection in Russian text, sums that remember their sources, and
 * the point-buy budget. Expected values are literals, so a changed key, order or wording in a
 * table fails here. The tests share no state and can run in any order.
 */
#include "engine/pointbuy.h"
#include "engine/sourced.h"
#include "engine/vocab.h"

#include <gtest/gtest.h>

#include <set>

using namespace vm;

TEST(Vocab, TablesInFixedOrder) {
    // Joining the keys checks their number, spelling and order in one comparison; the last key
    // leaves a trailing space too.
    std::string keys;
    for (const auto& a : kAbilities) keys += std::string(a.key) + " ";
    EXPECT_EQ(keys, "str dex con int wis cha ");
    EXPECT_EQ(findAbility("wis")->ru, "МДР");
    EXPECT_EQ(findAbility("con")->full, "Телосложение");
    EXPECT_EQ(kSkills.front().key, "acrobatics");
    EXPECT_EQ(kSkills.back().key, "survival");
    EXPECT_EQ(findSkill("sleightOfHand")->ability, "dex");
    EXPECT_EQ(findSkill("investigation")->ru, "Анализ");
    // every skill's ability is a real ability key, and the keys are unique
    std::set<std::string_view> seen;
    for (const auto& s : kSkills) {
        EXPECT_TRUE(isAbilityKey(s.ability)) << s.key;
        // insert().second is false for a key already in the set, which is how a duplicate row
        // shows up.
        EXPECT_TRUE(seen.insert(s.key).second) << s.key;
    }
    // Indexes count from 0, so the last of six abilities is 5. Lookup is case-sensitive, and a
    // miss gives -1 here but nullptr from findSkill.
    EXPECT_EQ(abilityIndex("cha"), 5);
    EXPECT_EQ(abilityIndex("CHA"), -1);
    EXPECT_EQ(findSkill("luck"), nullptr);
    EXPECT_EQ(findDamageType("force")->ru, "силовое поле");
}

TEST(Vocab, AbilityModifierAndProficiency) {
    // Odd scores below 10 demand rounding down: for 9, C++ integer division gives (9 - 10) / 2 =
    // 0, while the rule wants -1.
    const std::pair<int, int> mods[] = {{1, -5}, {2, -4}, {3, -4}, {8, -1}, {9, -1}, {10, 0},
                                        {11, 0}, {12, 1}, {15, 2}, {20, 5}, {30, 10}, {0, -5}};
    for (auto [score, mod] : mods) EXPECT_EQ(abilityModifier(score), mod) << score;
    // The bonus grows at levels 5, 9, 13 and 17. For -3 the plain 2 + (level - 1) / 4 would give
    // 1, so the low end has to be held at 2.
    const std::pair<int, int> profs[] = {{-3, 2}, {0, 2}, {1, 2}, {4, 2}, {5, 3}, {8, 3},
                                         {9, 4}, {12, 4}, {13, 5}, {16, 5}, {17, 6}, {20, 6}};
    for (auto [level, pb] : profs) EXPECT_EQ(proficiencyBonusForLevel(level), pb) << level;
}

TEST(Vocab, SignedAndPlainNumbers) {
    EXPECT_EQ(formatSigned(0), "+0");
    EXPECT_EQ(formatSigned(5), "+5");
    EXPECT_EQ(formatSigned(-3), "-3");
    EXPECT_EQ(formatSigned(2.5), "+2.5");
    EXPECT_EQ(formatSigned(-0.5), "-0.5");
    EXPECT_EQ(formatSigned(4.0), "+4");
    EXPECT_EQ(formatNumber(0.1 + 0.2), "0.30000000000000004");  // shortest round trip
    // Minus zero still carries a sign bit, so a direct print would give "-0".
    EXPECT_EQ(formatNumber(-0.0), "0");
    EXPECT_EQ(formatNumber(1e20), "1e+20");
}

TEST(Vocab, DetectDamageType) {
    // An empty key means no type is found. Case does not matter, and table order beats text order:
    // "ледяное пламенное дыхание" names cold first and still gives fire.
    const std::pair<const char*, const char*> cases[] = {
        {"огнём", "fire"},
        {"ПЛАМЕНЕМ", "fire"},
        {"урон холодом", "cold"},
        {"Ледяной", "cold"},
        {"гололедица", ""},  // "лед" must start a word
        {"льдом", "cold"},
        {"Молния", "lightning"},
        {"ЕДКАЯ слизь", "acid"},
        {"съедкий", ""},
        {"Яд", "poison"},
        {"ядом", "poison"},
        {"(яд)", "poison"},
        {"неядовитый", ""},
        {"ёяд", ""},  // ё is a letter: no word start
        {"ЁЯД", ""},
        {"Отравление", "poison"},
        {"психической энергией", "psychic"},
        {"некротическим", "necrotic"},
        {"Излучением", "radiant"},
        {"силовым полем", ""},
        {"Силовое  поле", "force"},
        {"Громом", "thunder"},
        {"огромный", ""},
        {"звуковой волной", "thunder"},
        {"дробящий", "bludgeoning"},
        {"КОЛЮЩИЙ", "piercing"},
        {"рубящего", "slashing"},
        {"огненный холод", "fire"},  // the first row wins
        {"ледяное пламенное дыхание", "fire"},
        {"режущий и колющий", "piercing"},
        {"", ""},
        {"fire", ""},
    };
    for (auto [text, key] : cases) {
        // A miss is turned into an empty string, so hits and misses go through the same
        // comparison.
        auto got = detectDamageType(text);
        EXPECT_EQ(got ? std::string(*got) : std::string(), key) << text;
    }
}

TEST(SourcedValue, BuilderSkipsZerosUnlessAskedAndSums) {
    // add drops a zero term while addAlways keeps it, and sources stay in call order: 0 + 2 - 1 +
    // 10 = 11 from four sources, without the ring.
    SourcedValue v = SourcedValueBuilder()
                         .addAlways("ЛОВ", 0)
                         .add("БМ", 2)
                         .add("Кольцо защиты", 0)
                         .add("Шлем", -1)
                         .addAlways("база", 10)
                         .build();
    EXPECT_EQ(v.value, 11);
    ASSERT_EQ(v.sources.size(), 4u);
    EXPECT_EQ(v.sources[0], (BonusSource{"ЛОВ", 0}));
    EXPECT_EQ(v.sources[1], (BonusSource{"БМ", 2}));
    EXPECT_EQ(v.sources[2], (BonusSource{"Шлем", -1}));
    EXPECT_EQ(v.sources[3], (BonusSource{"база", 10}));
    EXPECT_EQ(SourcedValueBuilder().add("x", 0).build(), SourcedValue{});
}

TEST(PointBuy, CostsAndValidity) {
    const int costs[] = {0, 1, 2, 3, 4, 5, 7, 9};
    for (int s = 8; s <= 15; ++s) EXPECT_EQ(pointBuyCost(s), costs[s - 8]);
    // The message carries the offending score, and EXPECT_THROW would check only the exception's
    // type. FAIL is reached when nothing is thrown.
    try {
        pointBuyCost(16);
        FAIL();
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "point-buy вне диапазона 8–15: 16");
    }
    EXPECT_THROW(pointBuyCost(7), std::out_of_range);

    struct Case {
        PointBuyScores scores;
        bool valid;
        int remaining;  // checked when all scores are in range
    } cases[] = {
        {{15, 15, 15, 8, 8, 8}, true, 0},
        {{15, 15, 15, 9, 8, 8}, false, -1},
        {{8, 8, 8, 8, 8, 8}, true, 27},
        {{15, 14, 13, 12, 10, 8}, true, 0},
        {{7, 8, 8, 8, 8, 8}, false, 0},
        {{8, 8, 8, 8, 8, 16}, false, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isPointBuyValid(c.scores), c.valid);
        // The two rows with a 7 or a 16 carry 0 as filler, so their remaining points are not
        // compared. For the second row the sum is 9 + 9 + 9 + 1 = 28 of 27, hence -1.
        bool inRange = true;
        for (int s : c.scores) inRange = inRange && s >= 8 && s <= 15;
        if (inRange) { EXPECT_EQ(pointBuyRemaining(c.scores), c.remaining); }
    }
    EXPECT_EQ(defaultPointBuyScores(), (PointBuyScores{8, 8, 8, 8, 8, 8}));
}

TEST(PointBuy, RaiseAndLower) {
    PointBuyScores full{15, 15, 15, 8, 8, 8};
    EXPECT_FALSE(canRaisePointBuy(full, "str"));  // at 15
    EXPECT_FALSE(canRaisePointBuy(full, "wis"));  // no points left
    EXPECT_FALSE(canLowerPointBuy(full, "cha"));  // at 8
    EXPECT_TRUE(canLowerPointBuy(full, "str"));
    // 13 -> 14 and 14 -> 15 cost 2 points each, 8 -> 9 one point
    PointBuyScores two{13, 15, 15, 9, 9, 8};  // 25 spent, 2 left
    EXPECT_TRUE(canRaisePointBuy(two, "str"));
    PointBuyScores one{13, 15, 15, 9, 9, 9};  // 26 spent, 1 left
    EXPECT_FALSE(canRaisePointBuy(one, "str"));
    EXPECT_TRUE(canRaisePointBuy(one, "wis"));  // 9 -> 10 costs 1
    PointBuyScores high{14, 15, 15, 9, 8, 8};   // 26 spent, 1 left
    EXPECT_FALSE(canRaisePointBuy(high, "str"));
    // The index form of the same question: 4 is wis, at 8 here, and the step to 9 costs the one
    // point left.
    EXPECT_TRUE(canRaisePointBuy(high, 4));
    EXPECT_FALSE(canRaisePointBuy(high, "dex"));  // at 15
    // An unknown key and an index past the six scores are answered with false, not with an
    // exception.
    EXPECT_FALSE(canRaisePointBuy(one, "luck"));
    EXPECT_FALSE(canLowerPointBuy(one, 6));
}
