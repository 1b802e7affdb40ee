/*
 * Tests the path from stored data to running state: runBoot reads Storage and the built-in index,
 * seeds or updates what is needed, and its result goes into AppState::init. From there the tests
 * change heroes and templates through AppState, then check both the state in memory and what
 * Storage returns. Most of them share a Fixture whose stores live in memory; the first-run test
 * opens a directory on disk twice, because it needs data that outlives the store object. Library
 * merging, Settings and NavState are also tested directly, without a boot.
 */
#include "core/appstate.h"
#include "core/boot.h"
#include "core/nav.h"
#include "core/samples.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <set>

using namespace vm;

namespace {

// Builds the JSON for a background. The aliases key is left out when the list is empty, so such a
// record looks like one that never had aliases.
Json bg(const std::string& id, const std::string& name, std::vector<std::string> aliases = {}, const char* source = "хоумбрю") {
    Json j{{"id", id}, {"name", name}, {"source", source}, {"skillProficiencies", Json::array()},
           {"feature", {{"name", "Ф"}, {"text", ""}}}};
    if (!aliases.empty()) j["aliases"] = aliases;
    return j;
}

// The ids and names here are relied on by later tests: "dagger" is the only item, and there are no
// spells, so a spell or any other item found after boot must have come from elsewhere.
BuiltinIndex smallBuiltin() {
    BuiltinIndex b;
    b.of(TemplateKind::Background).put(makeTemplate(TemplateKind::Background, bg("acolyte", "Послушник", {"Прислужник"}, "SRD 5.1")));
    b.of(TemplateKind::Background).put(makeTemplate(TemplateKind::Background, bg("sage", "Мудрец", {"Учёный", "Книжник"})));
    b.of(TemplateKind::Item).put(makeTemplate(TemplateKind::Item, Json{{"id", "dagger"}, {"name", "Кинжал"}, {"source", "SRD 5.1"}}));
    return b;
}

// Member order matters. Members are built from top to bottom, and storage needs kv, settings needs
// settingsBackend, and app needs storage, settings and builtin. Moving app higher would hand it
// objects that are not constructed yet.
struct Fixture {
    std::unique_ptr<KvStores> kv = KvStores::inMemory();
    Storage storage{*kv};
    MemorySettingsBackend settingsBackend;
    Settings settings{settingsBackend};
    BuiltinIndex builtin = smallBuiltin();
    AppState app{storage, settings, builtin};

    // May be called repeatedly on one fixture. The stores keep their contents between calls, so a
    // second boot acts like a restart over the same data. Changes to builtin or storage that a
    // test wants the boot to see must be made first.
    void boot(const BootHooks& hooks = {}) { app.init(runBoot(storage, builtin, hooks)); }
};

// Keeps the order of the list, so comparing the result checks the order of heroes as well as which
// ones are present.
std::vector<std::string> ids(const std::vector<Character>& cs) {
    std::vector<std::string> out;
    for (const auto& c : cs) out.push_back(c.id);
    return out;
}

}  // namespace

TEST(Boot, FirstRunSeedsOnceAndNeverAgain) {
    TempDir dir;
    MemorySettingsBackend sb;
    Settings settings(sb);
    BuiltinIndex builtin = smallBuiltin();
    {
        // The inner block stands for the first run. Its stores are destroyed at the closing brace,
        // before the same directory is opened again below.
        KvStores kv(dir.str());
        Storage storage(kv);
        AppState app(storage, settings, builtin);
        app.init(runBoot(storage, builtin, {}));
        EXPECT_TRUE(app.loaded());
        EXPECT_EQ(ids(app.characters()), (std::vector<std::string>{"brynn", "corvus", "sera", "thorn", "vex"}));
        // The small built-in index has no such item, so finding it shows that the boot brought in
        // sample items along with the sample heroes.
        EXPECT_NE(app.templateDB()->item("shadow-armor"), nullptr);
        // The flag, not the number of heroes, has to stop later seeding: the loop below deletes
        // every hero, and an empty list alone would look like a first run.
        EXPECT_EQ(storage.getMeta("seeded"), std::optional<Json>(true));
        while (!app.characters().empty()) app.remove(app.characters().front().id);
    }
    KvStores kv(dir.str());
    Storage storage(kv);
    AppState app(storage, settings, builtin);
    app.init(runBoot(storage, builtin, {}));
    EXPECT_TRUE(app.characters().empty()) << "samples are not seeded again";
}

// A store that already holds a hero but has no "seeded" flag gets the flag without the samples.
// Deleting that hero later therefore leaves the flag in place.
TEST(Boot, ExistingHeroesAreNotJoinedBySamples) {
    Fixture f;
    Character mine = characterFromJson(Json{{"id", "mine"}, {"name", "Моя"}});
    f.storage.saveCharacter(mine);
    f.boot();
    EXPECT_EQ(ids(f.app.characters()), std::vector<std::string>{"mine"});
    EXPECT_EQ(f.storage.getMeta("seeded"), std::optional<Json>(true));
}

TEST(Boot, MemoryModeStillShowsSamples) {
    Fixture f;  // in-memory stores from the start
    f.boot();
    EXPECT_EQ(f.app.characters().size(), 5u);
}

TEST(Boot, InstallsBuiltInPackOnceAndKeepsUserEdits) {
    Fixture f;
    // Counts calls to the pack hook, which shows whether a boot tried to read the pack at all,
    // even when the resulting library would look the same.
    int reads = 0;
    Json pack = {{"format", "velmora-pack"}, {"schemaVersion", 1}, {"name", "SRD"},
                 {"templates", {{"spells", Json::array({Json{{"id", "acid-arrow"}, {"name", "Кислотная стрела"}, {"source", "SRD"}},
                                                        Json{{"id", "alarm"}, {"name", "Тревога"}, {"source", "SRD"}}})}}}};
    BootHooks hooks;
    hooks.preloadedPack = [&](const std::string& id) -> std::optional<std::string> {
        ++reads;
        return id == "srd-5e" ? std::optional<std::string>(pack.dump()) : std::nullopt;
    };
    f.boot(hooks);
    EXPECT_EQ(reads, 1);
    // The version number is written to the store after a successful install. Later boots compare
    // against it: a stored 4 skips the read, while the 2 set further down causes another one.
    EXPECT_EQ(f.storage.getMeta("pack:srd-5e"), std::optional<Json>(4));
    EXPECT_NE(f.app.templateDB()->spell("alarm"), nullptr);

    f.boot(hooks);
    EXPECT_EQ(reads, 1) << "skipped while the installed version is current";

    // The user edits a pack record; a newer pack version must not overwrite it.
    f.storage.saveTemplate(TemplateKind::Spell, Json{{"id", "alarm"}, {"name", "Моя тревога"}, {"source", "хоумбрю"}});
    // Pretends that an older pack was installed. 2 is below the current 4, so the next boot reads
    // the pack again and meets the edited "alarm" record, which differs from the pack's in name
    // and source.
    f.storage.setMeta("pack:srd-5e", 2);
    f.boot(hooks);
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(f.app.templateDB()->get(TemplateKind::Spell, "alarm")->name, "Моя тревога");
}

TEST(Boot, RetiredPackItemsPointAtTheKeptRecords) {
    Fixture f;
    // The records that replace the retired ids have to be in the built-in index before the boot,
    // since the fixture starts with "dagger" as its only item.
    f.builtin.of(TemplateKind::Item).put(makeTemplate(TemplateKind::Item, Json{{"id", "plate"}, {"name", "Латы"}}));
    f.builtin.of(TemplateKind::Item).put(
        makeTemplate(TemplateKind::Item, Json{{"id", "rope-hempen"}, {"name", "Пеньковая верёвка (50 фт)"}}));
    // What an older pack left in the store: its copy of plate, and the crossbow the
    // user has since edited into a record of their own.
    f.storage.saveTemplate(TemplateKind::Item, Json{{"id", "plate-armor"}, {"name", "Латы"}, {"source", "SRD"}});
    f.storage.saveTemplate(TemplateKind::Item,
                           Json{{"id", "crossbow-light"}, {"name", "Мой арбалет"}, {"source", "хоумбрю"}});
    // Four inventory entries for four cases: a retired id with extra data, a retired id whose
    // record the user has edited, a retired id with a quantity and no stored record, and an id
    // that was never retired.
    f.storage.saveCharacter(characterFromJson(Json{
        {"id", "knight"},
        {"name", "Рыцарь"},
        {"inventory", Json::array({Json{{"ref", "plate-armor"}, {"equipped", true}, {"x-note", "от отца"}},
                                   Json{{"ref", "crossbow-light"}}, Json{{"ref", "rope-hempen-50-feet"}, {"qty", 2}},
                                   Json{{"ref", "dagger"}}})}}));
    // With seeding marked as done, no sample items are added, so the exact set of stored items can
    // be checked below.
    f.storage.setMeta("seeded", true);
    // 3 is below the current pack version, so this boot also installs the pack, which brings in
    // "javelin".
    f.storage.setMeta("pack:srd-5e", 3);
    Json pack = {{"format", "velmora-pack"}, {"schemaVersion", 1}, {"name", "SRD"},
                 {"templates", {{"items", Json::array({Json{{"id", "javelin"}, {"name", "Метательное копьё"},
                                                            {"source", "SRD"}, {"kind", "weapon"}}})}}}};
    BootHooks hooks;
    hooks.preloadedPack = [&](const std::string&) { return std::optional<std::string>(pack.dump()); };
    f.boot(hooks);

    std::set<std::string> stored;
    for (const auto& r : f.storage.loadTemplates(TemplateKind::Item)) stored.insert(js::str(r, "id"));
    // "plate-armor" is gone because it was still the pack's copy, "crossbow-light" stays because
    // its source shows it is the user's, and "javelin" is new from the pack.
    EXPECT_EQ(stored, (std::set<std::string>{"crossbow-light", "javelin"}));
    const Character* knight = f.app.find("knight");
    ASSERT_NE(knight, nullptr);
    std::vector<std::string> refs;
    for (const auto& e : knight->inventory) refs.push_back(e.ref);
    // Only references are rewritten, in place: "plate-armor" becomes "plate" and
    // "rope-hempen-50-feet" becomes "rope-hempen". "crossbow-light" keeps its id because the
    // user's record still exists under it.
    EXPECT_EQ(refs, (std::vector<std::string>{"plate", "crossbow-light", "rope-hempen", "dagger"}));
    EXPECT_TRUE(knight->inventory[0].equipped);
    // "x-note" is not a field the program knows. It must survive the rewrite through raw, or data
    // added to a hero file by hand would be lost.
    EXPECT_EQ(knight->inventory[0].raw.value("x-note", ""), "от отца");
    EXPECT_EQ(knight->inventory[2].qty, std::optional<int>(2));
    EXPECT_EQ(f.app.templateDB()->get(TemplateKind::Item, "crossbow-light")->name, "Мой арбалет");
    // A hero file read later with an old id still finds the kept record.
    EXPECT_EQ(f.app.templateDB()->get(TemplateKind::Item, "plate-armor")->id, "plate");

    // A direct second call returns 0, so running the step on every boot does no further work.
    EXPECT_EQ(retirePackItems(f.storage), 0) << "nothing left to change";
}

// Covers two kinds of bad pack: text that does not parse, and valid JSON with the wrong format.
// Neither may record a version, because a recorded version would stop the next boot from trying
// again.
TEST(Boot, MissingOrBrokenPackIsSkippedAndRetried) {
    Fixture f;
    BootHooks hooks;
    hooks.preloadedPack = [](const std::string&) { return std::optional<std::string>("{not json"); };
    f.boot(hooks);
    EXPECT_EQ(f.storage.getMeta("pack:srd-5e"), std::nullopt);
    hooks.preloadedPack = [](const std::string&) { return std::optional<std::string>("{\"format\":\"x\"}"); };
    // Capture starts after the first boot, so the log checked below belongs only to the second
    // one. Its message also proves that the pack was read again after the first failure.
    testing::internal::CaptureStderr();
    f.boot(hooks);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("[packs] не удалось импортировать пак «srd-5e»: Неверный формат пака"), std::string::npos) << log;
    EXPECT_EQ(f.storage.getMeta("pack:srd-5e"), std::nullopt);
}

TEST(Library, StoredRecordsOverrideBuiltInsAndDeletingRestores) {
    Fixture f;
    f.boot();
    EXPECT_EQ(f.app.templateDB()->get(TemplateKind::Item, "dagger")->name, "Кинжал");
    f.app.saveTemplateAndReload(TemplateKind::Item, Json{{"id", "dagger"}, {"name", "Мой кинжал"}, {"source", "SRD"}});
    const IdMap& items = f.app.templateDB()->of(TemplateKind::Item);
    // "dagger" comes first among the built-in items, so looking at the front shows that the stored
    // record replaced it in position and was not appended.
    EXPECT_EQ(items.items().front()->name, "Мой кинжал") << "takes the built-in record's place";
    f.app.deleteTemplateAndReload(TemplateKind::Item, "dagger");
    EXPECT_EQ(f.app.templateDB()->get(TemplateKind::Item, "dagger")->name, "Кинжал");
    // Saving an empty list must be accepted without failing; nothing is checked afterwards.
    f.app.saveTemplatesAndReload(TemplateKind::Item, {});
}

TEST(Library, HomebrewBackgroundHidesBuiltInByNameOrAliasUnlessUsed) {
    BuiltinIndex b = smallBuiltin();
    // The ids differ, so only the name can match. "  учёный " equals the alias "Учёный" of "sage"
    // once outer spaces and letter case are ignored. The "_kind" field tells buildLibrary which
    // kind the record belongs to.
    std::vector<Json> stored = {[] { Json j = bg("hb-bg-1", "  учёный "); j["_kind"] = "background"; return j; }()};
    auto lib = buildLibrary(b, stored, {});
    EXPECT_EQ(lib->background("sage"), nullptr);
    EXPECT_NE(lib->background("acolyte"), nullptr);
    EXPECT_NE(lib->background("hb-bg-1"), nullptr);

    // The third argument lists ids in use. A hidden built-in has to come back when it is listed,
    // or a hero that refers to it would lose its background.
    auto used = buildLibrary(b, stored, {"sage"});
    EXPECT_NE(used->background("sage"), nullptr);

    // A record with an unknown kind is ignored, so the counts equal those of the built-in index
    // alone.
    std::vector<Json> unknownKind = {Json{{"id", "x"}, {"name", "X"}, {"_kind", "spaceship"}}};
    EXPECT_EQ(buildLibrary(b, unknownKind, {})->counts(), b.counts());
}

TEST(Library, PreferHomebrewMergesSameNames) {
    auto t = [](const char* id, const char* name, const char* source) {
        return makeTemplate(TemplateKind::Class, Json{{"id", id}, {"name", name}, {"source", source}});
    };
    // Seven records share three names once case and outer spaces are ignored, so three remain,
    // each at the position where its name first appeared. "x" stays ahead of "y" because a
    // homebrew record is not replaced by an SRD one.
    auto out = preferHomebrew({t("fighter", "Воин", "SRD 5.1"), t("wizard", "Волшебник", "SRD 5.1"),
                               t("hb-1", " воин ", "хоумбрю"), t("hb-2", "Волшебник", "импорт"),
                               t("hb-3", "Волшебник", "хоумбрю"), t("x", "Новый", "хоумбрю"), t("y", "НОВЫЙ", "srd")});
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0]->id, "hb-1");
    EXPECT_EQ(out[0]->source, "SRD 5.1") << "takes over the kept one's source";
    // The replacing record carries the SRD source on, so a later homebrew one replaces it in turn.
    EXPECT_EQ(out[1]->id, "hb-3");
    EXPECT_EQ(out[1]->source, "SRD 5.1");
    EXPECT_EQ(out[2]->id, "x");
}

TEST(AppState, HeroOperations) {
    Fixture f;
    f.boot();
    unsigned changes = 0;
    // Flags are combined with OR over many calls, so the mask shows whether anything was
    // announced, not how often.
    f.app.subscribe([&](const StateChange& c) { changes |= c.flags; });

    f.app.addInventoryItem("corvus", "dagger");
    // Adding an item the hero already carries raises the quantity of that entry to 3. The
    // inventory size of 5 on the next line confirms that no second entry appeared.
    EXPECT_EQ(f.app.find("corvus")->inventoryEntry("dagger")->quantity(), 3);
    EXPECT_EQ(f.app.find("corvus")->inventory.size(), 5u);
    f.app.addInventoryItem("corvus", "rope");
    EXPECT_EQ(f.app.find("corvus")->inventory.back().ref, "rope");
    EXPECT_EQ(f.app.find("corvus")->inventory.back().qty, std::optional<int>(1));
    f.app.patchInventoryItem("corvus", "rope", Json{{"equipped", true}});
    EXPECT_TRUE(f.app.find("corvus")->inventoryEntry("rope")->equipped);
    f.app.removeInventoryItem("corvus", "rope");
    EXPECT_EQ(f.app.find("corvus")->inventoryEntry("rope"), nullptr);

    // In a patch, null clears an optional field and a missing key leaves the field alone. Here hp
    // is set, concentration is cleared and pactSlotsUsed keeps its 1.
    f.app.patchState("corvus", Json{{"hp", 12}, {"concentration", nullptr}});
    EXPECT_EQ(f.app.find("corvus")->state.hp, 12);
    EXPECT_FALSE(f.app.find("corvus")->state.concentration.has_value());
    EXPECT_EQ(f.app.find("corvus")->state.pactSlotsUsed, std::optional<int>(1)) << "other fields kept";

    f.app.patchMoney("brynn", Json{{"gp", 5}});
    EXPECT_EQ(f.app.find("brynn")->money->gp, std::optional<int>(5));
    f.app.patchChoices("corvus", Json{{"pactBoon", nullptr}, {"feats", {"grappler"}}});
    EXPECT_FALSE(f.app.find("corvus")->choices.pactBoon.has_value());
    EXPECT_EQ(f.app.find("corvus")->choices.feats, std::optional<std::vector<std::string>>({"grappler"}));

    // Passing nullopt removes the subclass key from the saved JSON instead of writing null.
    f.app.setSubclass("corvus", "warlock", std::nullopt);
    EXPECT_FALSE(characterToJson(*f.app.find("corvus"))["classes"][0].contains("subclass"));

    JournalEntry e;
    e.id = "jr-1";
    e.title = "Без названия";
    e.ts = 5;
    f.app.setJournal("sera", {e});
    EXPECT_EQ(f.app.find("sera")->journal->size(), 1u);

    // Everything above was written through: a fresh load sees it.
    auto stored = f.storage.loadCharacters();
    // Comparing the full JSON of the stored and live hero catches a change to any saved field that
    // reached memory but not the store.
    auto corvus = std::find_if(stored.begin(), stored.end(), [](const Character& c) { return c.id == "corvus"; });
    EXPECT_EQ(characterToJson(*corvus), characterToJson(*f.app.find("corvus")));

    // Unknown ids do nothing.
    changes = 0;
    f.app.patchState("nobody", Json{{"hp", 1}});
    f.app.addInventoryItem("nobody", "x");
    f.app.remove("nobody");
    EXPECT_EQ(changes, 0u);

    f.app.select("vex");
    EXPECT_EQ(f.app.active()->name, "Векс Тень");
    // Removing the selected hero must also clear the selection, or activeId would name a hero that
    // no longer exists.
    f.app.remove("vex");
    EXPECT_EQ(f.app.active(), nullptr);
    EXPECT_FALSE(f.app.activeId().has_value());
    EXPECT_EQ(f.storage.loadCharacters().size(), 4u);

    // Copied by value, so the new id is set on the copy and the hero in the list keeps its own. An
    // unknown id makes upsert append the hero at the end.
    Character copy = *f.app.find("sera");
    copy.id = "sera-2";
    f.app.upsert(copy);
    EXPECT_EQ(f.app.characters().back().id, "sera-2");
}

// Screens redraw one hero's row when only that hero changed in place; anything
// that adds, removes or reorders heroes is announced without a hero.
TEST(AppState, ChangesNameTheOneHeroReplacedInPlace) {
    Fixture f;
    f.boot();
    std::vector<StateChange> seen;
    f.app.subscribe([&](const StateChange& c) { seen.push_back(c); });
    // Returns an empty change when nothing was announced, so reading its fields is always valid.
    auto last = [&] { return seen.empty() ? StateChange{} : seen.back(); };

    struct Case {
        const char* what;
        std::function<void()> act;
        bool inPlace;
        std::string hero;
    };
    Character sera = *f.app.find("sera");
    Character fresh = sera;
    fresh.id = "sera-2";
    // The rows run in order and build on each other: "sera-2" must be added by the upsert row
    // before the remove row can delete it.
    const std::vector<Case> cases = {
        {"patchState", [&] { f.app.patchState("corvus", Json{{"hp", 3}}); }, true, "corvus"},
        {"patchMoney", [&] { f.app.patchMoney("brynn", Json{{"gp", 1}}); }, true, "brynn"},
        {"addInventoryItem", [&] { f.app.addInventoryItem("thorn", "rope"); }, true, "thorn"},
        {"upsert of a stored hero", [&] { f.app.upsert(sera); }, true, "sera"},
        {"upsert of a new hero", [&] { f.app.upsert(fresh); }, false, ""},
        {"remove", [&] { f.app.remove("sera-2"); }, false, ""},
    };
    for (const auto& c : cases) {
        // Cleared before each action, so the size check means exactly one announcement per action.
        // Two announcements would make screens redraw twice.
        seen.clear();
        c.act();
        ASSERT_EQ(seen.size(), 1u) << c.what;
        EXPECT_TRUE(last().flags & kChangedCharacters) << c.what;
        EXPECT_EQ(bool(last().flags & kChangedHero), c.inPlace) << c.what;
        EXPECT_EQ(last().heroId, c.hero) << c.what;
    }
}

TEST(AppState, ImportAndDuplicateTakeFreshIds) {
    Fixture f;
    f.boot();
    const std::size_t before = f.app.characters().size();
    Character fromFile = *f.app.find("thorn");  // a file may carry an id already in use
    const std::string imported = f.app.importCharacter(fromFile);
    EXPECT_NE(imported, "thorn");
    // rfind with position 0 can only match at the start, so a result of 0 means the id begins with
    // "hb-char-".
    EXPECT_EQ(imported.rfind("hb-char-", 0), 0u) << imported;
    EXPECT_EQ(f.app.find("thorn")->name, "Торн") << "the stored hero is untouched";

    auto copy = f.app.duplicate("thorn");
    ASSERT_TRUE(copy.has_value());
    EXPECT_NE(*copy, imported);
    const Character* c = f.app.find(*copy);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->name, "Торн (копия)");
    EXPECT_EQ(c->state.hp, f.app.find("thorn")->state.hp) << "the play state is copied";
    // One import and one duplicate on top of the five samples make seven, both here and in the
    // store.
    EXPECT_EQ(f.app.characters().size(), before + 2);
    EXPECT_EQ(f.storage.loadCharacters().size(), before + 2) << "both written through";
    EXPECT_FALSE(f.app.duplicate("nobody").has_value());
}

TEST(Settings, DefaultsGuardsAndFavorites) {
    MemorySettingsBackend b;
    Settings::Environment env;
    env.prefersDark = [] { return true; };
    env.windowWidth = [] { return 900; };
    Settings s(b, env);
    EXPECT_EQ(s.theme(), "dark");
    EXPECT_EQ(s.density(), "table");
    EXPECT_EQ(s.densityControl(), "bar");
    // Writing straight to the backend changes what the next getter returns, so Settings must read
    // the backend again on each call here instead of keeping its first answer.
    b.values["vl-theme"] = "light";
    b.values["vl-density"] = "weird";
    // Valid JSON of the wrong shape: an array where an object of groups is expected. It is read as
    // an empty object, just as the unknown density falls back to its default.
    b.values["vl-favorites"] = "[1,2]";
    EXPECT_EQ(s.theme(), "light");
    EXPECT_EQ(s.density(), "table");
    EXPECT_EQ(s.favorites(), Json::object());

    // After a failed write the new value wins over the stored one for the rest of the run: theme()
    // gives "dark" while the backend still holds "light".
    b.failWrites = true;
    s.storeTheme("dark");
    EXPECT_EQ(s.theme(), "dark") << "kept for this run";
    EXPECT_EQ(b.values["vl-theme"], "light") << "but not stored";
    b.failWrites = false;
    b.failReads = true;
    EXPECT_EQ(s.densityControl(), "bar");
    b.failReads = false;

    b.values["vl-favorites"] = R"({"race":["elf-high"],"class":["wizard"]})";
    Favorites fav(s);
    EXPECT_TRUE(fav.has("race", "elf-high"));
    // Replaces the stored value after fav was created, as another window might. Toggling must
    // start from this value, or "bard" and the background group would be lost.
    b.values["vl-favorites"] = R"({"race":["elf-high"],"class":["wizard","bard"],"background":["sage"]})";
    fav.toggle("race", "human");
    // The first toggle adds "human" beside "elf-high" and this one removes "elf-high", which
    // leaves ["human"].
    fav.toggle("race", "elf-high");
    Json stored = Json::parse(b.values["vl-favorites"]);
    EXPECT_EQ(stored["race"], Json({"human"}));
    EXPECT_EQ(stored["class"], Json({"wizard", "bard"})) << "groups changed elsewhere are kept";
    EXPECT_EQ(stored["background"], Json({"sage"}));
}

TEST(NavState, RequestsAreSetAndCleared) {
    NavState nav;
    int calls = 0;
    nav.subscribe([&] { ++calls; });
    nav.openKb({"feats", "grappler"});
    nav.openRef({TemplateKind::Spell, "fireball"});
    EXPECT_EQ(nav.kbTarget()->entryId, std::optional<std::string>("grappler"));
    EXPECT_EQ(nav.refTarget()->id, "fireball");
    nav.clearKb();
    nav.clearRef();
    EXPECT_FALSE(nav.kbTarget() || nav.refTarget());
    // Two opens and two clears, each announced once. The two targets are held separately, so
    // opening the second did not replace the first.
    EXPECT_EQ(calls, 4);
}
