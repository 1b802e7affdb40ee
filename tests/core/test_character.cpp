/*
 * Checks how hero records pass between JSON and Character. The conversion tests feed sample heroes
 * or hand-built records through characterFromJson and compare either the struct or what
 * characterToJson writes back, so a loss in one direction shows up in the pair. Damaged input is
 * expected to fall back to defaults piece by piece instead of failing the whole hero. The
 * remaining tests cover merge patches and the shape of generated ids.
 */
#include "core/character.h"
#include "core/samples.h"
#include "core/ids.h"

#include <gtest/gtest.h>

#include <set>

using namespace vm;

TEST(Character, SampleHeroesRoundTripUnchanged) {
    for (const auto& h : sampleHeroes()) {
        Character c = characterFromJson(h);
        EXPECT_EQ(characterToJson(c), h) << h.dump();
        // Comparing text is stricter than Json equality, which treats 1 and 1.0 as the same value.
        EXPECT_EQ(characterToJson(c).dump(), h.dump()) << "field order must be kept";
    }
}

TEST(Character, SampleHeroesAsListed) {
    Json heroes = sampleHeroes();
    std::vector<std::string> ids;
    for (const auto& h : heroes) ids.push_back(h["id"]);
    EXPECT_EQ(ids, (std::vector<std::string>{"brynn", "corvus", "sera", "thorn", "vex"}));
    Character corvus = characterFromJson(heroes[1]);
    EXPECT_EQ(corvus.name, "Корвус Вейл");
    // The size is asserted, not just expected, because the next line indexes the vector and a
    // wrong size must stop the test first.
    ASSERT_EQ(corvus.classes.size(), 1u);
    EXPECT_EQ(corvus.classes[0].subclass, std::optional<std::string>("great-old-one"));
    EXPECT_EQ(corvus.abilities.cha, 16);
    EXPECT_EQ(corvus.choices.skills, (std::vector<std::string>{"deception", "arcana"}));
    EXPECT_EQ(corvus.choices.pactBoon, std::optional<std::string>("tome"));
    ASSERT_EQ(corvus.inventory.size(), 5u);
    EXPECT_TRUE(corvus.inventory[1].attuned);
    EXPECT_EQ(corvus.inventory[3].quantity(), 2);
    EXPECT_FALSE(corvus.inventory[0].qty.has_value()) << "qty is written only above 1";
    EXPECT_EQ(corvus.money->gp, std::optional<int>(142));
    ASSERT_EQ(corvus.companions->size(), 2u);
    EXPECT_EQ((*corvus.companions)[0].hp->max, 10);
    EXPECT_EQ((*corvus.companions)[1].summoned, std::optional<bool>(true));
    EXPECT_EQ(corvus.state.tempHp, std::optional<int>(0)) << "an explicit 0 stays written";
    EXPECT_EQ(corvus.state.concentration, std::optional<std::string>("hunger-of-hadar"));
    Character vex = characterFromJson(heroes[4]);
    EXPECT_EQ(vex.choices.expertise, (std::vector<std::string>{"stealth", "perception"}));
    EXPECT_EQ(vex.totalLevel(), 3);

    Json items = sampleHomebrewItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]["id"], "shadow-armor");
    EXPECT_EQ(items[0]["armor"]["baseAC"], 13);
    EXPECT_FALSE(items[0]["armor"].contains("dexCap"));
    EXPECT_EQ(items[1]["modifiers"][1]["target"]["kind"], "spellAttack");
    EXPECT_EQ(items[1]["requiresAttunement"], true);
}

TEST(Character, UnknownFieldsSurviveEverywhere) {
    Json h = sampleHeroes()[0];
    // One stray field goes into each nested level, since a converter that keeps extras only at the
    // top would still lose those in choices, state, inventory entries and classes.
    h["futureTop"] = Json{{"a", 1}};
    h["choices"]["futureChoice"] = "x";
    h["state"]["futureState"] = Json::array({1, 2});
    h["inventory"][0]["engraving"] = "руны";
    h["classes"][0]["note"] = "n";
    Json back = characterToJson(characterFromJson(h));
    EXPECT_EQ(back, h);
}

TEST(Character, WrongTypesAndMissingPartsReadAsDefaults) {
    // Good and bad values sit side by side to show that damage stays local: the text "high" gives
    // str its default 10 while dex keeps 14, and the bare string "dagger" is dropped while the
    // rope stays with quantity 1. In slotsUsed the key "x" and the value "a" are skipped, leaving
    // {1: 2}.
    Json broken = {{"id", "x"}, {"name", 5}, {"classes", "warrior"}, {"abilities", {{"str", "high"}, {"dex", 14}}},
                   {"inventory", Json::array({"dagger", Json{{"ref", "rope"}, {"qty", "many"}}})},
                   {"state", Json{{"hp", "ten"}, {"slotsUsed", Json{{"1", 2}, {"x", 1}, {"2", "a"}}}}},
                   {"schemaVersion", 7}};
    Character c = characterFromJson(broken);
    EXPECT_EQ(c.name, "");
    EXPECT_TRUE(c.classes.empty());
    EXPECT_EQ(c.abilities.str, 10);
    EXPECT_EQ(c.abilities.dex, 14);
    ASSERT_EQ(c.inventory.size(), 1u);
    EXPECT_EQ(c.inventory[0].quantity(), 1);
    EXPECT_EQ(c.state.hp, 0);
    EXPECT_EQ(*c.state.slotsUsed, (std::map<int, int>{{1, 2}}));
    Json out = characterToJson(c);
    // The version that came in was 7; writing puts 1 there whatever was read.
    EXPECT_EQ(out["schemaVersion"], 1);
    EXPECT_TRUE(out["state"]["conditions"].is_array());
    EXPECT_TRUE(out["choices"].is_object());
    EXPECT_FALSE(characterToJson(characterFromJson(Json{{"id", "n"}, {"state", {{"hp", 1}, {"concentration", nullptr}}}}))
                     ["state"].contains("concentration"))
        << "null is never written back";
}

TEST(Character, MergePatchReplacesAndRemoves) {
    Json rec = {{"a", 1}, {"b", 2}};
    // A null in the patch deletes the key, so b disappears, a is replaced and c is appended.
    mergePatch(rec, Json{{"a", 5}, {"b", nullptr}, {"c", 3}});
    EXPECT_EQ(rec, (Json{{"a", 5}, {"c", 3}}));
}

TEST(Ids, NewIdShapeAndUniqueness) {
    std::set<std::string> seen;
    for (int i = 0; i < 500; ++i) {
        std::string id = newId("char");
        EXPECT_EQ(id.rfind("hb-char-", 0), 0u) << id;
        EXPECT_TRUE(seen.insert(id).second) << id;
        for (char ch : id) EXPECT_TRUE((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '-') << id;
    }
    // Digits run 0-9 then a-z, so 35 is the last single digit and 36 = 1*36 + 0 carries to "10".
    EXPECT_EQ(toBase36(0), "0");
    EXPECT_EQ(toBase36(35), "z");
    EXPECT_EQ(toBase36(36), "10");
    EXPECT_EQ(newCharacterId().rfind("c-", 0), 0u);
}
