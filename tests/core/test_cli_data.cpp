// The command-line tool end to end: real processes on a real data folder.
#include "core/json.h"
#include "core/samples.h"
#include "support/run.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <fstream>

using vm::Json;

namespace {

struct Cli {
    TempDir dir;
    RunResult run(const std::string& args) {
        return runCommand(std::string(VELMORA_CLI_PATH) + " --data-dir " + dir.str() + "/data " + args,
                          dir.str() + "/stderr.txt");
    }
    std::string write(const std::string& name, const std::string& text) {
        std::string path = dir.str() + "/" + name;
        std::ofstream(path) << text;
        return path;
    }
};

}  // namespace

TEST(Cli, BootSeedsSamplesAndLibraryHasThem) {
    Cli cli;
    RunResult r = cli.run("boot");
    ASSERT_EQ(r.status, 0) << r.err;
    Json out = Json::parse(r.out);
    EXPECT_EQ(out["heroes"], Json({"brynn", "corvus", "sera", "thorn", "vex"}));
    EXPECT_GE(out["library"]["items"].get<int>(), 2);

    RunResult item = cli.run("get item rod-of-the-pact");
    ASSERT_EQ(item.status, 0) << item.err;
    Json rod = Json::parse(item.out);
    EXPECT_EQ(rod["_kind"], "item") << "Library records from the store keep their bookkeeping fields";
    rod.erase("_kind");
    rod.erase("_v");
    EXPECT_EQ(rod, vm::sampleHomebrewItems()[1]) << "stored fields come back as they were";

    RunResult missing = cli.run("get items no-such-thing");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("Запись не найдена"), std::string::npos);

    // The stored hero as written: the sample as seeded.
    RunResult hero = cli.run("hero get sera");
    ASSERT_EQ(hero.status, 0) << hero.err;
    EXPECT_EQ(Json::parse(hero.out), vm::sampleHeroes()[2]);
    RunResult nobody = cli.run("hero get nobody");
    EXPECT_EQ(nobody.status, 1);
    EXPECT_EQ(nobody.err, "Герой не найден: nobody\n");
    EXPECT_EQ(cli.run("hero get").status, 2);

    RunResult exported = cli.run("library export");
    ASSERT_EQ(exported.status, 0);
    Json pack = Json::parse(exported.out);
    EXPECT_EQ(pack["name"], "Библиотека Вельморы");
    EXPECT_EQ(pack["templates"]["items"].size(), 2u) << "only the two sample homebrew items";
    EXPECT_EQ(pack["templates"].size(), 1u);
}

TEST(Cli, PackCheckAndImport) {
    Cli cli;
    std::string good = cli.write("good.json", R"({"format":"velmora-pack","templates":{"spells":[{"id":"s1","name":"Заклятие"},{"id":"s1","name":"Заклятие 2"},{"name":"без id"}],"feats":[{"id":"f1","name":"Черта","source":"хоумбрю"}]}})");
    RunResult check = cli.run("pack check " + good);
    ASSERT_EQ(check.status, 0) << check.err;
    EXPECT_EQ(Json::parse(check.out)["spell"], 1);
    RunResult get = cli.run("get spell s1");
    EXPECT_EQ(get.status, 1) << "check stores nothing";

    RunResult imp = cli.run("pack import " + good);
    ASSERT_EQ(imp.status, 0) << imp.err;
    EXPECT_EQ(Json::parse(imp.out)["feat"], 1);
    RunResult got = cli.run("get spells s1");
    ASSERT_EQ(got.status, 0) << got.err;
    EXPECT_EQ(Json::parse(got.out)["name"], "Заклятие 2");

    struct Case {
        const char* text;
        const char* message;
    };
    const Case bad[] = {
        {R"([1,2])", "Пустой или некорректный пак"},
        {R"({"format":"velmora-pack","templates":[]})", "Неверный формат пака"},
        {R"({"format":"velmora-pack","templates":{"items":{}}})", "Неверный формат пака: поле «items» должно быть массивом"},
    };
    for (const auto& c : bad) {
        RunResult r = cli.run("pack import " + cli.write("bad.json", c.text));
        EXPECT_EQ(r.status, 1) << c.text;
        EXPECT_EQ(r.err, std::string(c.message) + "\n") << c.text;
        EXPECT_TRUE(r.out.empty());
    }
    RunResult notJson = cli.run("pack check " + cli.write("broken.json", "{\"format\": \"velmora-pack\",\n  \"templates\": {,}\n}"));
    EXPECT_EQ(notJson.status, 1);
    EXPECT_NE(notJson.err.find("строке 2"), std::string::npos) << notJson.err;
}

TEST(Cli, HeroCheckAndUsage) {
    Cli cli;
    Json file = {{"format", "velmora-character"}, {"schemaVersion", 3}, {"character", vm::sampleHeroes()[4]}};
    file["character"]["schemaVersion"] = 7;
    RunResult ok = cli.run("hero check " + cli.write("vex.velmora.json", file.dump(2)));
    ASSERT_EQ(ok.status, 0) << ok.err;
    EXPECT_EQ(Json::parse(ok.out), vm::sampleHeroes()[4]);

    RunResult wrong = cli.run("hero check " + cli.write("x.json", R"({"format":"velmora-pack","character":{}})"));
    EXPECT_EQ(wrong.status, 1);
    EXPECT_EQ(wrong.err, "Неверный формат файла персонажа\n");

    RunResult unreadable = cli.run("hero check " + cli.dir.str() + "/nope.json");
    EXPECT_EQ(unreadable.status, 1);
    EXPECT_NE(unreadable.err.find("Не удалось прочитать файл"), std::string::npos) << unreadable.err;

    EXPECT_EQ(cli.run("hero check").status, 2);
    EXPECT_EQ(cli.run("no-such-command").status, 2);
}

TEST(Cli, RefusesToWriteWhileTheProgramHoldsTheFolder) {
    Cli cli;
    ASSERT_EQ(cli.run("boot").status, 0);
    // Another process holds the lock, as the running program does.
    std::string lockCmd = "flock " + cli.dir.str() + "/data/velmora.lock sleep 3 & sleep 0.5; ";
    RunResult r = runCommand(lockCmd + VELMORA_CLI_PATH + " --data-dir " + cli.dir.str() + "/data boot",
                             cli.dir.str() + "/err2.txt");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Вельмора сейчас открыта"), std::string::npos) << r.err;
    RunResult read = runCommand(std::string(VELMORA_CLI_PATH) + " --data-dir " + cli.dir.str() + "/data get item shadow-armor",
                                cli.dir.str() + "/err3.txt");
    EXPECT_EQ(read.status, 0) << "reading is allowed meanwhile: " << read.err;
}
