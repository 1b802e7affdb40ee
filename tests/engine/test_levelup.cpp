// Levelling up: one class level or a new class, hit points that grow once by what
// the maximum grew, the stop at 20, and unknown classes.
#include "engine/levelup.h"
#include "engine/sheet.h"

#include "test_sheet_support.h"

#include <gtest/gtest.h>

using namespace vm;
using namespace sheet_test;

namespace {
int maxHp(const Character& c, const Library& lib) { return static_cast<int>(computeSheet(c, lib).maxHp.value); }
}  // namespace

TEST(LevelUp, SingleClassToTwentyAndNoFurther) {
    const Library lib = baseLibrary();
    // Fighter, CON 14: 10 + 2 at level 1, then 6 + 2 a level (the average of a d10).
    Character c = hero("human", {{"fighter", 1}}, abilities(15, 12, 14, 10, 10, 8));
    c.state.hp = maxHp(c, lib);
    EXPECT_EQ(c.state.hp, 12);
    for (int level = 2; level <= 20; ++level) {
        const auto next = levelUp(c, lib, "fighter");
        ASSERT_TRUE(next) << level;
        c = *next;
        EXPECT_EQ(c.classes.front().level, level);
        EXPECT_EQ(c.state.hp, 12 + 8 * (level - 1)) << "at full hit points the hero stays at full";
        EXPECT_EQ(c.state.hpMaxSeen, c.state.hp);
    }
    EXPECT_FALSE(levelUp(c, lib, "fighter"));
    EXPECT_FALSE(levelUp(c, lib, "wizard"));
}

TEST(LevelUp, MulticlassUnknownClassesAndHitPoints) {
    const Library lib = baseLibrary();
    const Character wizard3 = hero("human", {{"wizard", 3}}, abilities(8, 14, 12, 16, 12, 10));

    // A new class comes after the existing ones at level 1; the next press raises it.
    auto next = levelUp(wizard3, lib, "fighter");
    ASSERT_TRUE(next);
    ASSERT_EQ(next->classes.size(), 2u);
    EXPECT_EQ(next->classes[0].ref, "wizard");
    EXPECT_EQ(next->classes[0].level, 3);
    EXPECT_EQ(next->classes[1].ref, "fighter");
    EXPECT_EQ(next->classes[1].level, 1);
    // A fighter level after the first class adds the average of a d10 (6) + CON 1.
    EXPECT_EQ(maxHp(*next, lib) - maxHp(wizard3, lib), 7);
    next = levelUp(*next, lib, "fighter");
    EXPECT_EQ(next->classes[1].level, 2);

    // No class id: the first class. An unknown class: nothing changes.
    EXPECT_EQ(levelUp(wizard3, lib)->classes[0].level, 4);
    EXPECT_FALSE(levelUp(wizard3, lib, "no-such-class"));
    EXPECT_FALSE(levelUp(hero("human", {}, abilities(10, 10, 10, 10, 10, 10)), lib, "fighter"));

    // Wounded: current hit points rise by the growth only.
    Character hurt = wizard3;
    hurt.state.hp = 5;
    EXPECT_EQ(levelUp(hurt, lib, "wizard")->state.hp, 5 + 5);  // d6 average 4 + CON 1

    // At 0 hit points with death saves marked: up by the growth, saves cleared.
    Character down = wizard3;
    down.state.hp = 0;
    down.state.deathSaves = DeathSaves{1, 2};
    const auto up = levelUp(down, lib, "wizard");
    EXPECT_EQ(up->state.hp, 5);
    EXPECT_EQ(up->state.deathSaves->successes, 0);
    EXPECT_EQ(up->state.deathSaves->failures, 0);

    // Total 19 across two classes reaches 20 once.
    const Character nineteen = hero("human", {{"fighter", 10}, {"rogue", 9}}, abilities(14, 14, 14, 10, 10, 10));
    const auto twenty = levelUp(nineteen, lib, "rogue");
    ASSERT_TRUE(twenty);
    EXPECT_EQ(twenty->totalLevel(), 20);
    EXPECT_FALSE(levelUp(*twenty, lib, "fighter"));
}
