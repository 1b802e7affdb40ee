// The command-line tool end to end: real processes on a real data folder.
#include "core/json.h"
#include "core/kvstore.h"
#include "core/samples.h"
#include "support/cli.h"

#include <gtest/gtest.h>

#include <map>

using vm::Json;

TEST(Cli, BootSeedsSamplesAndLibraryHasThem) {
    TestCli cli;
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

    RunResult exported = cli.run("library export");
    ASSERT_EQ(exported.status, 0);
    Json pack = Json::parse(exported.out);
    EXPECT_EQ(pack["name"], "Библиотека Вельморы");
    EXPECT_EQ(pack["templates"]["items"].size(), 2u) << "only the two sample homebrew items";
    EXPECT_EQ(pack["templates"].size(), 1u);
}

TEST(Cli, PackCheckAndImport) {
    TestCli cli;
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
    TestCli cli;
    Json file = {{"format", "velmora-character"}, {"schemaVersion", 3}, {"character", vm::sampleHeroes()[4]}};
    file["character"]["schemaVersion"] = 7;
    RunResult ok = cli.run("hero check " + cli.write("vex.velmora.json", file.dump(2)));
    ASSERT_EQ(ok.status, 0) << ok.err;
    EXPECT_EQ(Json::parse(ok.out), vm::sampleHeroes()[4]);

    RunResult wrong = cli.run("hero check " + cli.write("x.json", R"({"format":"velmora-pack","character":{}})"));
    EXPECT_EQ(wrong.status, 1);
    EXPECT_EQ(wrong.err, "Неверный формат файла персонажа\n");

    // The total level is at most 20; each class entry reads as 1 to 20, so two huge
    // levels sum to 40, never overflow.
    struct LevelCase {
        Json classes;
        const char* error;  // empty: accepted
    };
    const LevelCase levels[] = {
        {Json::array({Json{{"ref", "wizard"}, {"level", 15}}, Json{{"ref", "cleric"}, {"level", 10}}}),
         "Суммарный уровень героя — 25, а больше 20 быть не может. Уменьшите уровни классов.\n"},
        {Json::array({Json{{"ref", "wizard"}, {"level", 2147483647}}, Json{{"ref", "cleric"}, {"level", 2147483647}}}),
         "Суммарный уровень героя — 40, а больше 20 быть не может. Уменьшите уровни классов.\n"},
        {Json::array({Json{{"ref", "wizard"}, {"level", 15}}, Json{{"ref", "cleric"}, {"level", 5}}}), ""},
    };
    for (const auto& k : levels) {
        Json hero = file;
        hero["character"]["classes"] = k.classes;
        RunResult r = cli.run("hero check " + cli.write("levels.json", hero.dump()));
        EXPECT_EQ(r.status, *k.error ? 1 : 0) << k.classes.dump();
        EXPECT_EQ(r.err, k.error);
    }

    RunResult unreadable = cli.run("hero check " + cli.dir.str() + "/nope.json");
    EXPECT_EQ(unreadable.status, 1);
    EXPECT_NE(unreadable.err.find("Не удалось прочитать файл"), std::string::npos) << unreadable.err;

    EXPECT_EQ(cli.run("hero check").status, 2);
    EXPECT_EQ(cli.run("no-such-command").status, 2);
}

TEST(Cli, HeroGetPrintsTheStoredRecord) {
    TestCli cli;
    ASSERT_EQ(cli.run("boot").status, 0);
    // A hero stored with a field the program does not know, first and out of the
    // usual order; then the records as the store holds them.
    const Json sera = vm::sampleHeroes()[2];
    Json odd = Json::object();
    odd["tableNote"] = "играет по средам";
    for (const auto& [key, value] : sera.items()) odd[key] = value;
    odd["id"] = "odd";
    std::map<std::string, Json> stored;
    {
        vm::KvStores kv(cli.dir.str() + "/data");
        kv.set(vm::kCharactersDb, "odd", odd.dump());
        for (const char* id : {"brynn", "vex", "odd"}) stored[id] = Json::parse(kv.get(vm::kCharactersDb, id).value());
    }
    ASSERT_EQ(stored["brynn"], vm::sampleHeroes()[0]);

    const std::string usage = "Использование: velmora-cli [--data-dir DIR] hero get ID\n";
    struct Case {
        std::string args;
        int status;
        Json out;         // parsed stdout when the status is 0
        std::string err;  // stderr exactly
    };
    const Case cases[] = {
        {"hero get brynn", 0, stored["brynn"], ""},
        {"hero get vex", 0, stored["vex"], ""},
        {"hero get odd", 0, stored["odd"], ""},
        {"hero get nobody", 1, nullptr, "Герой не найден: nobody\n"},
        {"hero get", 2, nullptr, usage},
        {"hero get brynn vex", 2, nullptr, usage},
    };
    for (const auto& c : cases) {
        RunResult r = cli.run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args << ": " << r.err;
        EXPECT_EQ(r.err, c.err) << c.args;
        if (c.status == 0)
            EXPECT_EQ(Json::parse(r.out), c.out) << c.args;
        else
            EXPECT_EQ(r.out, "") << c.args;
    }
    // Printed with two-space indentation like the other commands; JSON equality of
    // these ordered objects includes the key order.
    EXPECT_EQ(cli.run("hero get odd").out, stored["odd"].dump(2) + "\n");
}

TEST(Cli, RefusesToWriteWhileTheProgramHoldsTheFolder) {
    TestCli cli;
    ASSERT_EQ(cli.run("boot").status, 0);
    // Another process holds the lock, as the running program does.
    std::string lockCmd = "flock " + cli.dir.str() + "/data/velmora.lock sleep 3 & sleep 0.5; ";
    RunResult r = runCommand(lockCmd + cli.command("boot"), cli.dir.str() + "/err2.txt");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Вельмора сейчас открыта"), std::string::npos) << r.err;
    RunResult read = runCommand(cli.command("get item shadow-armor"), cli.dir.str() + "/err3.txt");
    EXPECT_EQ(read.status, 0) << "reading is allowed meanwhile: " << read.err;
}
