// `velmora-cli sheet` end to end: a stored hero after the boot and a character file.
#include "core/json.h"
#include "core/samples.h"
#include "support/cli.h"

#include <gtest/gtest.h>

using vm::Json;

TEST(SheetCli, StoredHeroAndCharacterFile) {
    TestCli cli;
    ASSERT_EQ(cli.run("boot").status, 0);

    // Corvus needs the stored homebrew items: the rod adds to the DC.
    RunResult r = cli.run("sheet corvus");
    ASSERT_EQ(r.status, 0) << r.err;
    Json s = Json::parse(r.out);
    EXPECT_EQ(s["spellcasting"][0]["saveDC"],
              Json::parse(R"({"value":16,"sources":[{"label":"база","value":8},{"label":"БМ","value":3},)"
                          R"({"label":"ХАР","value":4},{"label":"Жезл договора","value":1}]})"));
    EXPECT_EQ(s["pactMagic"], (Json{{"slots", 2}, {"slotLevel", 3}}));
    EXPECT_EQ(s["carry"]["value"], 17.5);
    EXPECT_EQ(s["defenses"]["damageResistances"], Json({"огонь"}));
    EXPECT_EQ(s["attacks"][0]["range"], "20/60");
    EXPECT_EQ(s["errors"], Json::array());

    // A character file: Brynn written out with the character-file wrapper.
    Json brynn;
    for (const auto& h : vm::sampleHeroes())
        if (h["id"] == "brynn") brynn = h;
    const std::string path = cli.write("brynn.velmora.json",
                                       Json{{"format", "velmora-character"}, {"schemaVersion", 1}, {"character", brynn}}.dump());
    r = cli.run("sheet " + path);
    ASSERT_EQ(r.status, 0) << r.err;
    s = Json::parse(r.out);
    EXPECT_EQ(s["armorClass"]["value"], 18);
    EXPECT_EQ(s["maxHp"]["value"], 67);
    EXPECT_EQ(s["skills"]["athletics"]["proficiency"], "prof");
    EXPECT_EQ(s["attacks"][0]["damageVersatile"], "1d10+4");

    RunResult missing = cli.run("sheet nobody");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("Персонаж не найден"), std::string::npos);
    EXPECT_EQ(cli.run("sheet").status, 2);
}
