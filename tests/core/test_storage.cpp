/*
 * Checks the key-value stores, the lock on the data folder, and the layer above them that saves
 * heroes and templates and reads and writes exchange files. Tests that need a store build their
 * own, in a temporary folder or in memory, so they share no state and can run in any order. Where
 * persistence matters, one store object is destroyed and a second opened on the same folder.
 * Storage works on the KvStores it is given, so some tests put raw rows into that store and watch
 * how Storage loads them. User-facing messages are compared as Russian text, mostly in full.
 */
#include "core/kvstore.h"
#include "core/samples.h"
#include "core/storage.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>

using namespace vm;

namespace {
// Supplies a correct format and version around whatever it is given, so a test can break the
// templates part alone.
Json pack(Json templates) { return Json{{"format", "velmora-pack"}, {"schemaVersion", 1}, {"templates", templates}}; }
}  // namespace

// The first store lives in an inner scope and is destroyed before the second opens, so what is
// read back comes from the disk and not from the first object.
TEST(KvStores, PersistsValuesInKeyOrder) {
    TempDir dir;
    {
        KvStores kv(dir.str());
        // Stops the test here, because after a fall back to memory nothing would survive the
        // reopening.
        ASSERT_FALSE(kv.memoryMode());
        // Values are JSON texts stored as they stand, quotes included. The keys are out of order
        // on purpose: listing them in insertion order would put vex first.
        kv.setMany(kCharactersDb, {{"vex", "\"v\""}, {"brynn", "\"b\""}, {"Яна", "\"я\""}, {"corvus", "\"c\""}});
        kv.remove(kCharactersDb, "corvus");
        kv.set(kMetaDb, "seeded", "true");
    }
    KvStores kv(dir.str());
    // Code point order: Latin before Cyrillic.
    EXPECT_EQ(kv.values(kCharactersDb), (std::vector<std::string>{"\"b\"", "\"v\"", "\"я\""}));
    EXPECT_EQ(kv.get(kMetaDb, "seeded"), std::optional<std::string>("true"));
    // A key never written gives nullopt, which keeps it apart from a stored empty text.
    EXPECT_EQ(kv.get(kMetaDb, "nothing"), std::nullopt);
}

// The key holds a quote and a whole SQL statement. Joined into the statement text it would end the
// literal early; bound as a value it is just an odd key.
TEST(KvStores, KeysAreDataNotSql) {
    TempDir dir;
    KvStores kv(dir.str());
    const std::string evil = "x'); DROP TABLE kv; --";
    kv.set(kTemplatesDb, evil, "1");
    kv.set(kTemplatesDb, "y", "2");
    EXPECT_EQ(kv.get(kTemplatesDb, evil), std::optional<std::string>("1"));
    // Two rows prove that the table is still there and that the odd key did not merge with the
    // plain one.
    EXPECT_EQ(kv.values(kTemplatesDb).size(), 2u);
}

// In memory a second write to a key replaces its value in place. After vex=1, brynn=2, vex=3 the
// list is 3, 2: vex keeps its first position, and keys are not sorted as they are on disk.
TEST(KvStores, MemoryModeKeepsInsertionOrder) {
    auto kv = KvStores::inMemory();
    EXPECT_TRUE(kv->memoryMode());
    kv->set(kCharactersDb, "vex", "1");
    kv->set(kCharactersDb, "brynn", "2");
    kv->set(kCharactersDb, "vex", "3");
    EXPECT_EQ(kv->values(kCharactersDb), (std::vector<std::string>{"3", "2"}));
}

TEST(KvStores, NotADatabaseFallsBackToMemoryWithOneWarning) {
    TempDir dir;
    {
        // Has to be in place before the store opens, under the file name the characters store
        // uses. The scope closes the stream, so the text is on disk by then.
        std::ofstream f(dir.path() / "velmora-characters.sqlite");
        f << "this is not a database, just text that happens to be long enough to look like a header........";
    }
    KvStores kv(dir.str());
    EXPECT_TRUE(kv.memoryMode());
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The reason after the colon is left open.
    EXPECT_EQ(kv.memoryWarning().rfind("[db] SQLite недоступен — режим «в памяти» (без сохранения):", 0), 0u)
        << kv.memoryWarning();
    // Memory mode still takes writes and gives them back; only saving is lost.
    kv.set(kCharactersDb, "a", "1");
    EXPECT_EQ(kv.values(kCharactersDb).size(), 1u);
    std::ifstream f(dir.path() / "velmora-characters.sqlite");
    std::string content((std::istreambuf_iterator<char>(f)), {});
    EXPECT_EQ(content.rfind("this is not a database", 0), 0u) << "the damaged file is not overwritten";
}

// Keys next to the prefix in byte order: shorter, one byte past it (';' follows ':'),
// longer without the separator, Cyrillic after it, and prefixes ending in 0xFF bytes.
TEST(KvStores, ValuesWithPrefixTakeOnlyThoseKeysInOrder) {
    // Listed out of key order, because the in-memory store is expected to return matches in
    // exactly this order.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"background;", "semicolon"}, {"background:б", "cyr"}, {"backgroun", "short"},
        {"background:", "bare"},      {"backgrounds", "plural"}, {"class:a", "class"},
        {"background:a", "a"},        {"x\xFF", "ff"},          {"x\xFF\x01", "ff1"},
        {"y", "after-ff"},           {"\xFF\xFFz", "all-ff"},
    };
    // One prefix with two expected lists, since the two modes hold the same rows but order them
    // differently.
    struct Case {
        std::string prefix;
        std::vector<std::string> persistent;  // key order
        std::vector<std::string> memory;      // stored order
    };
    // For "background" the disk order follows the next byte: the bare colon key, colon with a,
    // colon with the Cyrillic letter, then the semicolon, then s. "backgroun" is too short to
    // match. For "x\xFF" the first key past the range is "y", which must stay out.
    const Case cases[] = {
        {"background:", {"bare", "a", "cyr"}, {"cyr", "bare", "a"}},
        {"class:", {"class"}, {"class"}},
        {"background", {"bare", "a", "cyr", "semicolon", "plural"}, {"semicolon", "cyr", "bare", "plural", "a"}},
        {"x\xFF", {"ff", "ff1"}, {"ff", "ff1"}},
        {"\xFF", {"all-ff"}, {"all-ff"}},  // no upper bound
        {"z", {}, {}},
    };
    TempDir dir;
    KvStores disk(dir.str());
    ASSERT_FALSE(disk.memoryMode());
    auto mem = KvStores::inMemory();
    // Both modes get the same rows through setMany, so a difference in the results can come only
    // from ordering.
    disk.setMany(kTemplatesDb, rows);
    mem->setMany(kTemplatesDb, rows);
    for (const Case& c : cases) {
        EXPECT_EQ(disk.valuesWithPrefix(kTemplatesDb, c.prefix), c.persistent) << c.prefix;
        EXPECT_EQ(mem->valuesWithPrefix(kTemplatesDb, c.prefix), c.memory) << c.prefix;
    }
    // The empty prefix matches every key, so it has to agree with values() in content and in
    // order.
    EXPECT_EQ(disk.valuesWithPrefix(kTemplatesDb, ""), disk.values(kTemplatesDb));
    EXPECT_EQ(mem->valuesWithPrefix(kTemplatesDb, ""), mem->values(kTemplatesDb));
}

TEST(KvStores, UnwritableDataDirFallsBackToMemory) {
    TempDir dir;
    // A regular file standing where a folder is needed makes creation fail whatever rights the
    // user running the tests has.
    std::string file = dir.str() + "/plain-file";
    std::ofstream(file) << "x";
    KvStores kv(file + "/data");  // a folder inside a file cannot be created
    EXPECT_TRUE(kv.memoryMode());
    kv.set(kMetaDb, "seeded", "true");
    EXPECT_EQ(kv.get(kMetaDb, "seeded"), std::optional<std::string>("true"));
}

TEST(DataDirLock, SecondHolderIsRefused) {
    TempDir dir;
    auto first = DataDirLock::acquire(dir.str());
    ASSERT_NE(first, nullptr);
    // Filled in by acquire() to tell why it returned null: another holder, or a place where no
    // lock file can be made.
    DataDirLock::Refusal why = DataDirLock::Refusal::None;
    EXPECT_EQ(DataDirLock::acquire(dir.str(), &why), nullptr);
    EXPECT_EQ(why, DataDirLock::Refusal::Busy);
    // Destroying the holder frees the folder. Without this the next acquire would be refused as
    // Busy again.
    first.reset();
    // The lock returned here is a temporary that dies at the end of the statement. The reason
    // still says Busy from the refused attempt, so the check after it shows that success resets it
    // to None.
    EXPECT_NE(DataDirLock::acquire(dir.str(), &why), nullptr);
    EXPECT_EQ(why, DataDirLock::Refusal::None);

    // Where no lock file can be made nobody gets the folder (no two programs run on it).
    std::ofstream(dir.path() / "plain-file") << "x";
    EXPECT_EQ(DataDirLock::acquire(dir.str() + "/plain-file/data", &why), nullptr);
    EXPECT_EQ(why, DataDirLock::Refusal::NotWritable);
}

// Reading creates nothing: a missing folder reads as empty and stays missing; stores
// that exist read as written.
TEST(KvStores, ReadOnlyReadsWhatIsThereAndCreatesNothing) {
    TempDir dir;
    const std::string data = dir.str() + "/data";
    {
        // Kept in its own scope so that the store is closed before the folder is looked for;
        // closing must not create it either.
        KvStores ro(data, StoreAccess::ReadOnly);
        EXPECT_TRUE(ro.missing());
        EXPECT_FALSE(ro.memoryMode());
        EXPECT_TRUE(ro.values(kCharactersDb).empty());
        EXPECT_EQ(ro.get(kMetaDb, "seeded"), std::nullopt);
    }
    EXPECT_FALSE(std::filesystem::exists(data)) << "a mistyped folder is not created";
    {
        KvStores rw(data);
        rw.set(kCharactersDb, "a", "1");
        rw.set(kCharactersDb, "b", "2");
    }
    // Leaves a folder where one store exists and another does not. That is neither missing() nor
    // memory mode: the absent store just reads as empty.
    std::filesystem::remove(data + "/velmora-meta.sqlite");
    KvStores ro(data, StoreAccess::ReadOnly);
    EXPECT_FALSE(ro.missing());
    EXPECT_FALSE(ro.memoryMode());
    EXPECT_EQ(ro.values(kCharactersDb), (std::vector<std::string>{"1", "2"}));
    EXPECT_TRUE(ro.values(kMetaDb).empty());
    EXPECT_FALSE(std::filesystem::exists(data + "/velmora-meta.sqlite")) << "a missing store is not created";
}

// A write that lands only in memory, or is dropped while another connection holds
// the store, is reported; one that reached the disk is not.
TEST(KvStores, WriteLostIsReported) {
    TempDir dir;
    KvStores kv(dir.str());
    kv.set(kCharactersDb, "a", "1");
    EXPECT_FALSE(kv.writeLost());

    // A raw SQLite connection to the same file plays the other program.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir.str() + "/velmora-meta.sqlite").c_str(), &other), SQLITE_OK);
    // Takes the exclusive lock at once, not at the first write, so the store under test finds the
    // file locked.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    ::testing::internal::CaptureStderr();
    kv.set(kMetaDb, "seeded", "true");  // waits out the busy timeout, then gives up
    ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(kv.writeLost());
    // A busy file may be free again later, so the lost write is reported without giving up the
    // disk.
    EXPECT_FALSE(kv.memoryMode());
    // Frees the lock, so the second store can open the file normally.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);

    // A store that fails for good: the write goes to memory.
    KvStores second(dir.str());
    // The table is dropped after the second store has opened, so the failure comes on a write and
    // not while opening.
    ASSERT_EQ(sqlite3_exec(other, "DROP TABLE kv", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    // The flag belongs to one KvStores object; the loss reported by the first does not carry over.
    EXPECT_FALSE(second.writeLost());
    ::testing::internal::CaptureStderr();
    second.set(kMetaDb, "seeded", "true");
    ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(second.memoryMode());
    EXPECT_TRUE(second.writeLost());
}

TEST(Storage, HeroesLoadInIdOrderWithSchemaVersionOne) {
    TempDir dir;
    KvStores disk(dir.str());
    Storage s(disk);
    std::vector<Character> heroes;
    Json samples = sampleHeroes();
    // Saves the heroes in the reverse of the sample order, so the load order is not simply that of
    // the samples.
    for (auto it = samples.rbegin(); it != samples.rend(); ++it) {
        Json h = *it;
        // A version other than 1 going in shows that the 1 checked at the end is set by the
        // program and not copied from the input.
        h["schemaVersion"] = 7;
        heroes.push_back(characterFromJson(h));
    }
    s.saveCharacters(heroes);
    auto loaded = s.loadCharacters();
    ASSERT_EQ(loaded.size(), 5u);
    EXPECT_EQ(loaded[0].id, "brynn");
    EXPECT_EQ(loaded[4].id, "vex");
    EXPECT_EQ(characterToJson(loaded[0])["schemaVersion"], 1);
}

TEST(Storage, ImportPackCountsWritesAtomicallyAndSkipsBadElements) {
    auto kv = KvStores::inMemory();
    Storage s(*kv);
    // Six spell entries, but only two carry a usable id, and both use "a". The entry with no id,
    // the empty id, the numeric id and the null are skipped without failing the import. The
    // unknown key is ignored even though its value is not an array.
    Json p = pack({{"spells", Json::array({Json{{"id", "a"}, {"name", "A"}}, Json{{"id", "a"}, {"name", "A2"}},
                                           Json{{"name", "без id"}}, Json{{"id", ""}}, Json{{"id", 5}}, nullptr})},
                   {"items", Json::array({Json{{"id", "rope"}, {"name", "Верёвка"}, {"extra", {1, 2}}}})},
                   {"unknownArray", "ignored"}});
    ImportCounts c = s.importPack(p);
    // Records are counted by id, not by entry: the two entries for "a" count once, and the later
    // one, A2, is what gets stored.
    EXPECT_EQ(c[TemplateKind::Spell], 1);
    EXPECT_EQ(c[TemplateKind::Item], 1);
    EXPECT_EQ(c.total(), 2);
    auto stored = s.loadTemplates();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0]["_kind"], "spell");  // memory mode lists in the order stored
    EXPECT_EQ(stored[0]["name"], "A2");
    EXPECT_EQ(stored[0]["_v"], 1);
    EXPECT_EQ(stored[1]["_kind"], "item");
    // Fields the program does not know are kept as they came.
    EXPECT_EQ(stored[1]["extra"], Json({1, 2}));
    EXPECT_EQ(c.toJson().begin().key(), "spell");

    // A pack with no arrays at all is valid and imports nothing.
    ImportCounts none = s.importPack(pack(Json::object()));
    EXPECT_EQ(none.total(), 0);
}

TEST(Storage, PackAndCharacterFileErrors) {
    auto kv = KvStores::inMemory();
    Storage s(*kv);
    struct Case {
        Json value;
        const char* message;
    };
    // A wrong top-level type, a wrong format or a bad templates object gets a general message; a
    // known array of the wrong type is named by its field. In the last case a good items array
    // does not save the pack from the bad one after it.
    const Case packCases[] = {
        {nullptr, "Пустой или некорректный пак"},
        {Json::array(), "Пустой или некорректный пак"},
        {42, "Пустой или некорректный пак"},
        {Json{{"format", "other"}, {"templates", Json::object()}}, "Неверный формат пака"},
        {Json{{"format", "velmora-pack"}}, "Неверный формат пака"},
        {Json{{"format", "velmora-pack"}, {"templates", Json::array()}}, "Неверный формат пака"},
        {pack({{"spells", Json::object()}}), "Неверный формат пака: поле «spells» должно быть массивом"},
        {pack({{"items", Json::array()}, {"invocations", "x"}}), "Неверный формат пака: поле «invocations» должно быть массивом"},
    };
    for (const auto& c : packCases) {
        try {
            s.importPack(c.value);
            // Reached only when nothing was thrown. An exception of another type is not caught
            // here and fails the test as well.
            ADD_FAILURE() << "accepted " << c.value.dump();
        } catch (const ExchangeError& e) {
            EXPECT_STREQ(e.what(), c.message) << c.value.dump();
        }
    }
    EXPECT_TRUE(s.loadTemplates().empty()) << "a failed import writes nothing";

    // The format name is checked as well as the content: a pack's format is refused even with a
    // character object beside it.
    const Case fileCases[] = {
        {nullptr, "Пустой или некорректный файл"},
        {Json::array({1}), "Пустой или некорректный файл"},
        {Json{{"format", "velmora-pack"}, {"character", Json::object()}}, "Неверный формат файла персонажа"},
        {Json{{"format", "velmora-character"}}, "Неверный формат файла персонажа"},
        {Json{{"format", "velmora-character"}, {"character", nullptr}}, "Неверный формат файла персонажа"},
        {Json{{"format", "velmora-character"}, {"character", "text"}}, "Неверный формат файла персонажа"},
    };
    for (const auto& c : fileCases) {
        try {
            readCharacterFile(c.value);
            ADD_FAILURE() << "accepted " << c.value.dump();
        } catch (const ExchangeError& e) {
            EXPECT_STREQ(e.what(), c.message) << c.value.dump();
        }
    }
}

TEST(Storage, CharacterFileRoundTripAndBadJson) {
    Character c = characterFromJson(sampleHeroes()[1]);
    Json file = wrapCharacterFile(c);
    EXPECT_EQ(file["format"], "velmora-character");
    // Both version numbers in the file are changed, yet the hero read back must equal the
    // original, so neither may leak into it.
    file["character"]["schemaVersion"] = 7;
    file["schemaVersion"] = 99;
    Character back = readCharacterFileText(dumpFile(file));
    EXPECT_EQ(characterToJson(back), characterToJson(c));
    try {
        readCharacterFileText("{\n  \"format\": \"velmora-character\",\n  oops\n}");
        ADD_FAILURE();
    } catch (const ExchangeError& e) {
        EXPECT_NE(std::string(e.what()).find("строке 3"), std::string::npos) << e.what();
    }
    // A file that cannot be opened is reported with the same exception type as one with bad
    // content.
    EXPECT_THROW(readCharacterFromFile("/nonexistent/hero.json"), ExchangeError);
}

// Every way a file's text can fail to be JSON gets a Russian message; nesting past
// the limit is refused before anything recurses over it.
TEST(Storage, JsonTextErrorsAreRussian) {
    // Position 93 in the expected message comes from here: the second line has 30 characters
    // before the brackets, and two objects are already open, so the 63rd bracket opens level 65,
    // and 30 + 63 = 93.
    const std::string deep = "{\"format\":\"velmora-character\",\n\"character\":{\"id\":\"x\",\"extra\":" +
                             std::string(50000, '[') + std::string(50000, ']') + "}}";
    const struct {
        // A std::string so that a text can contain a NUL byte; those cases pass their length, as a
        // plain literal would end at the NUL. In the five bytes of "[1,\0]" the error is at
        // position 4, the NUL itself.
        std::string text;
        std::string message;
    } cases[] = {
        {"", "Файл пуст: ожидался текст JSON"},
        {" \n\t", "Файл пуст: ожидался текст JSON"},
        {deep, "Ошибка JSON в строке 2, позиции 93: вложенность глубже 64 уровней"},
        {std::string(65, '{'), "Ошибка JSON в строке 1, позиции 65: вложенность глубже 64 уровней"},
        {"{\"a\":1e999}", "Ошибка JSON: число вне допустимого диапазона"},
        {"[-1e400]", "Ошибка JSON: число вне допустимого диапазона"},
        {std::string("{}\0{\"x\":1}", 9), "Ошибка JSON в строке 1, позиции 3: текст не является корректным JSON"},
        {std::string("[1,\0]", 5), "Ошибка JSON в строке 1, позиции 4: текст не является корректным JSON"},
        {std::string("\0", 1), "Ошибка JSON в строке 1, позиции 1: текст не является корректным JSON"},
    };
    for (const auto& c : cases) {
        try {
            readCharacterFileText(c.text);
            // Only the first 80 bytes are printed, since the deep case runs to over 100000.
            ADD_FAILURE() << "accepted " << c.text.substr(0, 80);
        } catch (const ExchangeError& e) {
            EXPECT_EQ(e.what(), c.message) << c.text.substr(0, 80);
        }
        // The pack parser must refuse the same texts; only the exception type is checked for it.
        EXPECT_THROW(parsePackText(c.text), ExchangeError) << c.text.substr(0, 80);
    }
    // Exactly 64 levels are still accepted. The size is 1 because the outer array holds one
    // element, the next array.
    EXPECT_EQ(parseJsonText(std::string(64, '[') + std::string(64, ']')).size(), 1u);
}

// A stored hero or template nested past the limit (written by an older program or
// by hand) is skipped with a log line; the rest load and nothing recurses over it.
TEST(Storage, DeeplyNestedStoredRowsAreSkipped) {
    TempDir dir;
    KvStores kv(dir.str());
    Storage s(kv);
    s.saveCharacter(characterFromJson(sampleHeroes()[0]));
    const std::string nested = std::string(50000, '[') + std::string(50000, ']');
    // Written straight into the store, past Storage, as a row left by another program would be.
    kv.set(kCharactersDb, "zz-deep", "{\"id\":\"zz-deep\",\"name\":\"\\u0414\",\"extra\":" + nested + "}");
    // Template keys are the kind, a colon and the id; loading by kind has to come across this row
    // to skip it.
    kv.set(kTemplatesDb, "item:deep", "{\"id\":\"deep\",\"_kind\":\"item\",\"extra\":" + nested + "}");
    s.saveTemplate(TemplateKind::Item, Json{{"id", "rope"}, {"name", "Верёвка"}});
    ::testing::internal::CaptureStderr();
    // Both loads run while stderr is captured, so one log holds the line for the hero and the line
    // for the template.
    const auto heroes = s.loadCharacters();
    const auto items = s.loadTemplates(TemplateKind::Item);
    const std::string log = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(heroes.size(), 1u);
    EXPECT_EQ(heroes[0].id, sampleHeroes()[0]["id"]);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]["id"], "rope");
    EXPECT_NE(log.find("[db] пропущена слишком глубоко вложенная (больше 64 уровней) запись героя"), std::string::npos) << log;
    EXPECT_NE(log.find("запись шаблона"), std::string::npos) << log;
}

TEST(Storage, ExportLibraryLeavesOutPackRecords) {
    auto kv = KvStores::inMemory();
    Storage s(*kv);
    Json items = sampleHomebrewItems();
    s.saveTemplates(TemplateKind::Item, std::vector<Json>(items.begin(), items.end()));
    s.saveTemplate(TemplateKind::Spell, Json{{"id", "acid-arrow"}, {"name", "Кислотная стрела"}, {"source", "SRD"}});
    s.saveTemplate(TemplateKind::Feat, Json{{"id", "f"}, {"name", "Ф"}, {"source", "SRD 5.1"}});
    // A row with no _kind under an unknown key prefix; the export has to get past it.
    kv->set(kTemplatesDb, "junk:1", "{\"id\":\"1\"}");
    Json out = s.exportLibrary("Библиотека Вельморы");
    EXPECT_EQ(out["format"], "velmora-pack");
    EXPECT_EQ(out["name"], "Библиотека Вельморы");
    const Json& t = out["templates"];
    // The only spell has source "SRD", so its array is absent rather than empty.
    EXPECT_FALSE(t.contains("spells"));
    ASSERT_EQ(t["items"].size(), 2u);
    // The fields Storage adds for itself are removed again, which is why the record can equal the
    // sample it was made from.
    EXPECT_FALSE(t["items"][0].contains("_kind"));
    EXPECT_FALSE(t["items"][0].contains("_v"));
    EXPECT_EQ(t["items"][0], items[0]);
    EXPECT_EQ(t["feats"].size(), 1u) << "only source exactly \"SRD\" is left out";
    EXPECT_EQ(t.begin().key(), "items") << "arrays appear in the order the store yields their first record";
}

TEST(Storage, CharacterFileSlug) {
    // Letters are lowered, Cyrillic included, and a run of white space becomes one hyphen.
    // Punctuation goes without leaving a gap, so O'Neil gives oneil, while a hyphen already there
    // stays. When nothing is left the name is "character".
    const std::pair<const char*, const char*> cases[] = {
        {"Корвус Вейл", "корвус-вейл"},
        {"   ", "character"},
        {"", "character"},
        {"  Бринн  «Камнещит»!  ", "бринн-камнещит"},
        {"Ёжик\tв   тумане", "ёжик-в-тумане"},
        {"Zoë O'Neil 3-й", "zoë-oneil-3-й"},
        {"?!", "character"},
    };
    for (const auto& [name, slug] : cases) EXPECT_EQ(characterFileSlug(name), slug) << name;
    // A file name as the player wrote the hero's name, made safe for any file system.
    const std::pair<std::string, std::string> names[] = {
        {"Корвус Вейл", "Корвус Вейл"},
        {"  Бринн  «Камнещит»!  ", "Бринн «Камнещит»!"},
        {"a/b\\c:d*e?f\"g<h>i|j", "a b c d e f g h i j"},
        {"..скрытый.", "скрытый"},
        {std::string("new\nline\ttab\x01"), "new line tab"},
        {"???", "Лист героя"},
        {"", "Лист героя"},
        {std::string(200, 'x'), std::string(120, 'x')},
    };
    // Here case and quotation marks stay. Forbidden and control characters act as spaces, runs
    // shrink to one, and dots and spaces at the ends go. An empty result takes the second
    // argument, and 200 letters are cut to 120.
    for (const auto& [name, safe] : names) EXPECT_EQ(safeFileName(name, "Лист героя"), safe) << name;
    // The argument is milliseconds since the Unix epoch.
    EXPECT_EQ(libraryFileName(0), "velmora-library-1970-01-01.json");
    // This is exactly midnight UTC, 20438 whole days, so a date taken in local time west of UTC
    // would come out one day early.
    EXPECT_EQ(libraryFileName(1765843200000LL), "velmora-library-2025-12-16.json");
}
