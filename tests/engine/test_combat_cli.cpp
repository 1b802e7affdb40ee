// The play commands of the command-line tool end to end, on a character file.
#include "core/json.h"
#include "support/cli.h"

#include <gtest/gtest.h>

using vm::Json;

namespace {

// A human fighter 5 with CON 12 (13 with the race, +1): five d10 and maximum hit
// points 10 + 4 × 6 + 5 × 1 = 39.
const char* const kFighter = R"({"format":"velmora-character","character":{
    "id":"cli-fighter","name":"Гаррет","race":"human","classes":[{"ref":"fighter","level":5}],
    "abilities":{"str":15,"dex":12,"con":12,"int":10,"wis":10,"cha":10},
    "inventory":[{"ref":"chain-mail","equipped":true}],
    "state":{"hp":10,"conditions":["frightened"],"pactSlotsUsed":1,
             "resourcesUsed":{"second-wind":1,"action-surge":1,"old":2},"hitDiceUsed":{"10":3}}}})";

// The CLI with the fighter written as a character file.
struct PlayCli : TestCli {
    // Written to disk while PlayCli is constructed, once the TestCli base is ready; the returned
    // string goes into the commands as the character argument.
    std::string hero = write("fighter.velmora.json", kFighter);
};

TEST(CombatCli, UsesTheSheetsMaximum) {
    PlayCli cli;
    // The patch is printed and not saved: 10 + 100 is cut to 39 here, yet the commands below still
    // start from 10 hit points.
    EXPECT_EQ(cli.json("play " + cli.hero + " heal 100"), Json::parse(R"({"hp":39,"deathSaves":{"successes":0,"failures":0}})"));
    // Massive damage needs 39 past the remaining 10 hit points.
    EXPECT_EQ(cli.json("play " + cli.hero + " damage 48"), Json::parse(R"({"tempHp":0,"hp":0,"conditions":["frightened","unconscious"]})"));
    // 49 − 10 leaves 39, equal to the maximum, so three death save failures come at once; 48
    // leaves 38 and the patch holds no death saves.
    EXPECT_EQ(cli.json("play " + cli.hero + " damage 49"),
              Json::parse(R"({"tempHp":0,"hp":0,"conditions":["frightened","unconscious"],"deathSaves":{"successes":0,"failures":3}})"));
    EXPECT_EQ(cli.json("play " + cli.hero + " damage много"), Json::object());
    // Half the level rounded down comes back, 5 / 2 = 2 dice, so 3 used become 1. `old` matches no
    // resource of the fighter and keeps its 2.
    EXPECT_EQ(cli.json("play " + cli.hero + " long-rest"), Json::parse(R"({"hp":39,"tempHp":0,"slotsUsed":{},
        "pactSlotsUsed":0,"concentration":null,"deathSaves":{"successes":0,"failures":0},
        "resourcesUsed":{"action-surge":0,"old":2,"second-wind":0},"hitDiceUsed":{"10":1}})"));
}

TEST(CombatCli, RestsResourcesAndHitDice) {
    PlayCli cli;
    EXPECT_EQ(cli.json("play " + cli.hero + " short-rest"),
              Json::parse(R"({"pactSlotsUsed":0,"resourcesUsed":{"action-surge":0,"old":2,"second-wind":0}})"));
    EXPECT_EQ(cli.json("resources " + cli.hero), Json::parse(R"([
        {"id":"second-wind","name":"Второе дыхание","max":1,"recharge":"short","display":"pips","source":"Воин"},
        {"id":"action-surge","name":"Всплеск действий","max":1,"recharge":"short","display":"pips","source":"Воин"}])"));

    // The roll is checked by range and by the sums built on it, not by an exact value. The highest
    // result, 10 + 10 + 1 = 21, stays under 39, so the maximum cannot cut the sum.
    Json spend = cli.json("play " + cli.hero + " hit-die 10 --seed 7");
    const int roll = spend["roll"].get<int>();
    EXPECT_GE(roll, 1);
    EXPECT_LE(roll, 10);
    EXPECT_EQ(spend["healed"], roll + 1);
    EXPECT_EQ(spend["patch"]["hp"], 10 + roll + 1);
    EXPECT_EQ(spend["patch"]["hitDiceUsed"], Json::parse(R"({"10":4})"));
    EXPECT_EQ(cli.json("play " + cli.hero + " hit-die 10 --seed 7"), spend) << "the same seed rolls the same";
    // The fighter has no d8, so nothing is rolled and the patch is empty.
    EXPECT_EQ(cli.json("play " + cli.hero + " hit-die 8 --seed 7"), Json::parse(R"({"roll":0,"healed":0,"patch":{}})"));
}

TEST(CombatCli, EffectsFeaturesAndErrors) {
    PlayCli cli;
    Json fx = cli.json("play " + cli.hero + " roll-effects");
    ASSERT_EQ(fx["attack"].size(), 1u);  // fighters wear chain mail properly
    EXPECT_EQ(fx["attack"][0]["source"], "испуган");
    EXPECT_EQ(fx["notes"].size(), 1u);

    Json features = cli.json("features " + cli.hero);
    // At level 5 the improvement of level 4 is already counted, and the upcoming list starts one
    // level higher.
    EXPECT_EQ(features["abilityImprovements"], 1);
    EXPECT_EQ(features["catalogue"]["raceName"], "Человек");
    EXPECT_EQ(features["upcoming"][0]["level"], 6);

    // Half of 35 rounded down, which is above the minimum of 10.
    RunResult dc = cli.run("concentration-dc 35");
    EXPECT_EQ(dc.status, 0);
    EXPECT_EQ(dc.out, "17\n");

    // Status 2 answers a command that cannot run as typed, here a hit die without a seed or an
    // unknown action; a character that is not found gives 1.
    EXPECT_EQ(cli.run("play " + cli.hero + " hit-die 10").status, 2);
    EXPECT_EQ(cli.run("play " + cli.hero + " fly").status, 2);
    RunResult missing = cli.run("play nobody-here damage 3");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("nobody-here"), std::string::npos);
}

}  // namespace
