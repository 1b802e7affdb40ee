// The command-line tool end to end: real processes on a real data folder.
#include "core/json.h"
#include "core/kvstore.h"
#include "core/samples.h"
#include "support/cli.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <unistd.h>

using vm::Json;

TEST(Cli, BootSeedsSamplesAndLibraryHasThem) {
    TestCli cli;
    RunResult r = cli.run("boot");
    ASSERT_EQ(r.status, 0) << r.err;
    Json out = Json::parse(r.out);
    // The heroes come back in id order, so the list is compared as a whole and not as a set.
    EXPECT_EQ(out["heroes"], Json({"brynn", "corvus", "sera", "thorn", "vex"}));
    // A lower bound only: the count covers the whole library, which also holds items other than
    // the two samples.
    EXPECT_GE(out["library"]["items"].get<int>(), 2);

    RunResult item = cli.run("get item rod-of-the-pact");
    ASSERT_EQ(item.status, 0) << item.err;
    Json rod = Json::parse(item.out);
    EXPECT_EQ(rod["_kind"], "item") << "Library records from the store keep their bookkeeping fields";
    // The store adds _kind and _v to the record. They are removed here so that what remains can be
    // compared with the sample as it was before saving.
    rod.erase("_kind");
    rod.erase("_v");
    EXPECT_EQ(rod, vm::sampleHomebrewItems()[1]) << "stored fields come back as they were";

    // The plural "items" is accepted as well as "item" above. A record that is not found ends with
    // status 1, unlike the status 2 of a wrong command line.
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
    // The pack mixes good and bad elements on purpose: two spells share the id s1 and a third has
    // no id, so three elements make one spell. The feat has a source of its own and counts
    // normally.
    std::string good = cli.write("good.json", R"({"format":"velmora-pack","templates":{"spells":[{"id":"s1","name":"Заклятие"},{"id":"s1","name":"Заклятие 2"},{"name":"без id"}],"feats":[{"id":"f1","name":"Черта","source":"хоумбрю"}]}})");
    RunResult check = cli.run("pack check " + good);
    ASSERT_EQ(check.status, 0) << check.err;
    EXPECT_EQ(Json::parse(check.out)["spell"], 1);
    RunResult get = cli.run("get spell s1");
    // The id is looked up between check and import, because after the import this could no longer
    // show that check left the store alone.
    EXPECT_EQ(get.status, 1) << "check stores nothing";

    RunResult imp = cli.run("pack import " + good);
    ASSERT_EQ(imp.status, 0) << imp.err;
    EXPECT_EQ(Json::parse(imp.out)["feat"], 1);
    RunResult got = cli.run("get spells s1");
    ASSERT_EQ(got.status, 0) << got.err;
    // With a repeated id the later element wins, so the second name is the one stored.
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
        // The whole of stderr is compared, including the final newline, so an extra log line would
        // fail the case too.
        EXPECT_EQ(r.err, std::string(c.message) + "\n") << c.text;
        EXPECT_TRUE(r.out.empty());
    }
    RunResult notJson = cli.run("pack check " + cli.write("broken.json", "{\"format\": \"velmora-pack\",\n  \"templates\": {,}\n}"));
    EXPECT_EQ(notJson.status, 1);
    EXPECT_NE(notJson.err.find("строке 2"), std::string::npos) << notJson.err;
}

TEST(Cli, HeroCheckAndUsage) {
    TestCli cli;
    // Both version numbers, 3 on the file and 7 on the hero, differ from what the program writes.
    // The command accepts them and prints the hero equal to the sample, so the 7 must not reach
    // the output.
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
    // The first row exceeds the limit by plain addition, 15 + 10 = 25. The last one hits it
    // exactly, 15 + 5 = 20, and has to pass.
    const LevelCase levels[] = {
        {Json::array({Json{{"ref", "wizard"}, {"level", 15}}, Json{{"ref", "cleric"}, {"level", 10}}}),
         "Суммарный уровень героя — 25, а больше 20 быть не может. Уменьшите уровни классов.\n"},
        {Json::array({Json{{"ref", "wizard"}, {"level", 2147483647}}, Json{{"ref", "cleric"}, {"level", 2147483647}}}),
         "Суммарный уровень героя — 40, а больше 20 быть не может. Уменьшите уровни классов.\n"},
        {Json::array({Json{{"ref", "wizard"}, {"level", 15}}, Json{{"ref", "cleric"}, {"level", 5}}}), ""},
    };
    for (const auto& k : levels) {
        // Each case starts from a fresh copy, so the classes of one case cannot leak into the
        // next.
        Json hero = file;
        hero["character"]["classes"] = k.classes;
        RunResult r = cli.run("hero check " + cli.write("levels.json", hero.dump()));
        // An accepted case has an empty error text, whose first character is the terminating zero,
        // so the condition yields status 0; a real message yields 1.
        EXPECT_EQ(r.status, *k.error ? 1 : 0) << k.classes.dump();
        EXPECT_EQ(r.err, k.error);
    }

    // Why a file cannot be read is said in Russian, not in the system's words.
    RunResult unreadable = cli.run("hero check " + cli.dir.str() + "/nope.json");
    EXPECT_EQ(unreadable.status, 1);
    EXPECT_EQ(unreadable.err, "Не удалось прочитать файл: " + cli.dir.str() + "/nope.json (файл не найден)\n");
    RunResult folder = cli.run("pack check " + cli.dir.str());
    EXPECT_EQ(folder.status, 1);
    EXPECT_EQ(folder.err, "Не удалось прочитать файл: " + cli.dir.str() + " (это папка, а не файл)\n");

    // Status 2 means the command line itself is wrong, while status 1 means a well-formed command
    // failed.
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
    // Json keeps keys in the order they are inserted, so adding tableNote before the copied fields
    // makes it the first key of the record.
    odd["tableNote"] = "играет по средам";
    for (const auto& [key, value] : sera.items()) odd[key] = value;
    // The key already exists from the copy, so this changes its value and leaves its place in the
    // order alone.
    odd["id"] = "odd";
    std::map<std::string, Json> stored;
    {
        // The record is written straight to the store, not through Character, so the store holds
        // exactly this text. The inner scope closes the stores before the tool opens the same
        // folder.
        vm::KvStores kv(cli.dir.str() + "/data");
        kv.set(vm::kCharactersDb, "odd", odd.dump());
        for (const char* id : {"brynn", "vex", "odd"}) stored[id] = Json::parse(kv.get(vm::kCharactersDb, id).value());
    }
    // Ties the expected values to the samples; otherwise the table below would only compare the
    // store with itself.
    ASSERT_EQ(stored["brynn"], vm::sampleHeroes()[0]);

    const std::string usage = "Использование: velmora-cli [--data-dir DIR] hero get ID\n";
    struct Case {
        std::string args;
        int status;
        Json out;         // parsed stdout when the status is 0
        std::string err;  // stderr exactly
    };
    // The out column is null in the failing rows and is not read there, since the loop expects an
    // empty stdout whenever the status is not 0.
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
    // The first boot creates the data folder. The flock command below can create its lock file but
    // not the folder around it.
    ASSERT_EQ(cli.run("boot").status, 0);
    // Another process holds the lock, as the running program does.
    std::string lockCmd = "flock " + cli.dir.str() + "/data/velmora.lock sleep 3 & sleep 0.5; ";
    // The lock is held in the background for three seconds, and the half-second pause gives flock
    // time to take it before boot starts. Without the pause boot could win the race and succeed.
    RunResult r = runCommand(lockCmd + cli.command("boot"), cli.dir.str() + "/err2.txt");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Вельмора сейчас открыта"), std::string::npos) << r.err;
    RunResult read = runCommand(cli.command("get item shadow-armor"), cli.dir.str() + "/err3.txt");
    EXPECT_EQ(read.status, 0) << "reading is allowed meanwhile: " << read.err;
}

namespace {
// Every file and folder under dir, for "nothing was created".
std::vector<std::string> listing(const std::filesystem::path& dir) {
    // The error_code forms are used so that a folder that cannot be opened gives an empty list
    // instead of an exception.
    std::vector<std::string> out;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec); it != std::filesystem::recursive_directory_iterator();
         it.increment(ec))
        out.push_back(it->path().string());
    // Directory iteration has no defined order, so two listings can be compared only after
    // sorting.
    std::sort(out.begin(), out.end());
    return out;
}

void setWritable(const std::filesystem::path& dir, bool writable) {
    using perms = std::filesystem::perms;
    const perms write = perms::owner_write | perms::group_write | perms::others_write;
    const auto how = writable ? std::filesystem::perm_options::add : std::filesystem::perm_options::remove;
    // Only the direct entries of dir are changed, not those in deeper folders. The add and remove
    // options touch the write bits alone, leaving read and search permission as they were.
    for (const auto& e : std::filesystem::directory_iterator(dir)) std::filesystem::permissions(e.path(), write, how);
    std::filesystem::permissions(dir, write, how);
}
}  // namespace

// A write command whose write cannot reach the disk fails with status 1 and prints
// nothing else; a store that is damaged is not touched.
TEST(Cli, WritesThatCannotReachTheDiskFail) {
    TestCli cli;
    const std::string data = cli.dir.str() + "/data";
    std::filesystem::create_directories(data);
    // The text is put where the templates store belongs before any command runs, so the tool meets
    // a file that SQLite cannot open as a database.
    std::ofstream(data + "/velmora-templates.sqlite") << "not a database, only text long enough to look like a header....";
    const std::string pack = cli.write("p.json", R"({"format":"velmora-pack","templates":{"feats":[{"id":"f1","name":"Черта"}]}})");
    for (const char* args : {"pack import", "boot"}) {
        // Only the import takes a file argument; boot is run without one.
        RunResult r = cli.run(std::string(args) + (std::string(args) == "boot" ? "" : " " + pack));
        EXPECT_EQ(r.status, 1) << args;
        EXPECT_EQ(r.out, "") << args;
        // The message is searched for, not compared whole, so other text on stderr beside it is
        // allowed.
        EXPECT_NE(r.err.find("Папка данных недоступна для записи: " + data + "\n"), std::string::npos) << args << ": " << r.err;
    }
}

// A data folder the user cannot write: writes fail in Russian, reads see everything
// stored, and nothing in the folder changes. Run as another user when the tests run
// as root, for whom permissions do not stop writes.
TEST(Cli, ReadOnlyFolderIsReadAndNotWritten) {
    TestCli cli;
    ASSERT_EQ(cli.run("boot").status, 0);
    const std::string pack = cli.write("p.json", R"({"format":"velmora-pack","templates":{"feats":[{"id":"f1","name":"Черта","source":"хоумбрю"}]}})");
    ASSERT_EQ(cli.run("pack import " + pack).status, 0);
    const std::filesystem::path data = cli.dir.path() / "data";
    // With the lock file gone, a command that wants the lock would have to create it in a folder
    // that takes no new files. It also lets the listing at the end show that reading does not
    // bring the file back.
    std::filesystem::remove(data / "velmora.lock");
    setWritable(data, false);
    // Taken after the lock file is removed, or the comparison at the end would miss a file that
    // the test itself deleted.
    const std::vector<std::string> before = listing(data);
    // Root ignores the permission bits, so under root the commands run as user 65534; otherwise
    // the prefix is empty. It must stand before the tool's command line, which is why the lambda
    // below uses runCommand and not cli.run.
    const std::string as = geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    auto run = [&](const std::string& args) { return runCommand(as + cli.command(args), cli.dir.str() + "/err.txt"); };

    // The second element is spelled as std::string because a braced list needs one common type,
    // and a bare literal would not match the concatenated string beside it.
    for (const std::string& args : {"pack import " + pack, std::string("boot")}) {
        RunResult r = run(args);
        EXPECT_EQ(r.status, 1) << args;
        EXPECT_EQ(r.out, "") << args;
        EXPECT_EQ(r.err, "Папка данных недоступна для записи: " + data.string() + "\n") << args;
    }
    RunResult exported = run("library export");
    ASSERT_EQ(exported.status, 0) << exported.err;
    // The feat's source is not "SRD", so it belongs in the export and shows that stored data is
    // really being read.
    EXPECT_EQ(Json::parse(exported.out)["templates"]["feats"][0]["id"], "f1");
    EXPECT_EQ(run("get feat f1").status, 0);
    RunResult hero = run("hero get vex");
    ASSERT_EQ(hero.status, 0) << hero.err;
    EXPECT_EQ(Json::parse(hero.out)["id"], "vex");
    RunResult sheet = run("sheet vex");
    EXPECT_EQ(sheet.status, 0) << sheet.err;
    // This compares paths, not contents: it would catch a new journal or lock file, or one that
    // vanished.
    EXPECT_EQ(listing(data), before);
    // Write permission is given back so that the files under data can be deleted again.
    setWritable(data, true);
}

// Read commands on a folder where nothing is stored say so and create nothing;
// an empty --data-dir is refused instead of meaning the default folder.
TEST(Cli, ReadsOfAMissingFolderCreateNothing) {
    TempDir dir;
    const std::string missing = dir.str() + "/typo";
    auto run = [&](const std::string& dataDir, const std::string& args) {
        // The single quotes keep an empty dataDir as an argument of its own. Without them the
        // shell would drop it, and --data-dir would swallow the first word of the command.
        return runCommand(std::string(VELMORA_CLI_PATH) + " --data-dir '" + dataDir + "' " + args, dir.str() + "/err.txt");
    };
    const std::string note = " (в папке данных " + missing + " ничего не сохранено)\n";
    // The rows cover each kind of read with its own wording. The last one succeeds even without a
    // folder, because rope-hempen is found without anything being stored.
    const struct {
        std::string args;
        int status;
        std::string err;
    } cases[] = {
        {"library export", 1, "В папке данных ничего не сохранено: " + missing + "\n"},
        {"hero get vex", 1, "Герой не найден: vex" + note},
        {"sheet vex", 1, "Персонаж не найден: vex" + note},
        {"play vex long-rest", 1, "Герой не найден: vex" + note},
        {"get feat f1", 1, "Запись не найдена: feat f1" + note},
        {"get item rope-hempen", 0, ""},
    };
    for (const auto& c : cases) {
        RunResult r = run(missing, c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_EQ(r.err, c.err) << c.args;
    }
    // Checked once after the whole table, so a folder created by any of the commands would fail
    // it.
    EXPECT_FALSE(std::filesystem::exists(missing));

    // Reading and writing commands are refused alike, with the usage status 2, before the command
    // does its work.
    for (const char* args : {"library export", "boot", "hero get vex"}) {
        RunResult r = run("", args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(r.err, "Папка данных не указана: после --data-dir нужен путь\n") << args;
    }
}

// Files that used to crash the tool or answer in English: deep nesting in an unknown
// field, a number past the double range, a NUL after the document. Every command that
// reads a file gives the same Russian error; "-" reads stdin.
TEST(Cli, HostileFilesGetRussianErrors) {
    TestCli cli;
    // The text before the brackets is 60 characters long and opens two objects. That leaves room
    // for 62 arrays within the limit of 64, so the 63rd bracket, at position 60 + 63 = 123, is the
    // one reported. In the pack below, 61 characters open four levels, which gives 61 + 61 = 122.
    const std::string deep = R"({"format":"velmora-character","character":{"id":"x","extra":)" + std::string(50000, '[') +
                             std::string(50000, ']') + "}}";
    const std::string deepPack = R"({"format":"velmora-pack","templates":{"feats":[{"id":"f","x":)" +
                                 std::string(50000, '[') + std::string(50000, ']') + "}]}}";
    const std::string deepError = "Ошибка JSON в строке 1, позиции 123: вложенность глубже 64 уровней\n";
    const std::string deepPackError = "Ошибка JSON в строке 1, позиции 122: вложенность глубже 64 уровней\n";
    // A double ends near 1.8e308, so 1e999 is well-formed JSON whose value does not fit. Its
    // message carries no position.
    const std::string huge = R"({"format":"velmora-character","character":{"id":"x","hp":1e999}})";
    // The zero byte is added as a char because a string literal converted to std::string would
    // stop at it. The document before it is 40 characters long, so the error is at position 41.
    const std::string nul = std::string(R"({"format":"velmora-pack","templates":{}})") + '\0' + "tail";
    const struct {
        std::string command;
        std::string file;
        std::string err;
    } cases[] = {
        {"hero check", deep, deepError},
        {"sheet", deep, deepError},
        {"play", deep, deepError},
        {"pack check", deepPack, deepPackError},
        {"pack import", deepPack, deepPackError},
        {"hero check", huge, "Ошибка JSON: число вне допустимого диапазона\n"},
        {"pack check", nul, "Ошибка JSON в строке 1, позиции 41: текст не является корректным JSON\n"},
    };
    for (const auto& c : cases) {
        const std::string path = cli.write("input.json", c.file);
        // The play command needs an action after the file; without one it could fail for that
        // reason and hide the JSON error.
        const std::string tail = c.command == "play" ? " long-rest" : "";
        RunResult r = cli.run(c.command + " " + path + tail);
        EXPECT_EQ(r.status, 1) << c.command;
        EXPECT_EQ(r.out, "") << c.command;
        EXPECT_EQ(r.err, c.err) << c.command;
        // Reading through "-" is tried only for the check and import commands.
        if (c.command == "sheet" || c.command == "play") continue;
        RunResult piped = runCommand(cli.command(c.command + " - <" + path), cli.dir.str() + "/err.txt");
        EXPECT_EQ(piped.status, 1) << c.command << " -";
        EXPECT_EQ(piped.err, c.err) << c.command << " -";
    }
    // One of the cases was an import, so this also shows that the text is refused before a store
    // is opened for writing.
    EXPECT_FALSE(std::filesystem::exists(cli.dir.path() / "data" / "velmora-templates.sqlite"))
        << "nothing was imported, no store made";
}
