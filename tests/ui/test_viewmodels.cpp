// The app's parts and the view-models without a window: an app over stores in
// memory, booted on the test's thread with the real built-in data.
#include "core/appstate.h"
#include "core/nav.h"
#include "core/settings.h"
#include "core/storage.h"
#include "engine/sheet.h"
#include "shell/app.h"
#include "shell/display.h"
#include "shell/filechooser.h"
#include "shell/herolist.h"
#include "shell/heroscreen.h"
#include "shell/navigation.h"
#include "shell/notices.h"
#include "shell/palette.h"
#include "shell/screens.h"
#include "shell/screens/hub/hubviewmodel.h"
#include "shell/session.h"
#include "shell/translations.h"

#include <QDir>
#include <sqlite3.h>
#include <QFile>
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "booted_app.h"

#include <fstream>
#include <memory>

using namespace vm;
using namespace vm::ui;

namespace {

// Keeps the order of the rows, so comparing the result with a list checks the order as well as the
// content.
QStringList ids(const QVariantList& rows) {
    QStringList out;
    for (const QVariant& r : rows) out << r.toMap().value("id").toString();
    return out;
}

// The temporary stream is flushed and closed at the end of the statement, so the file is complete
// when the caller goes on to import it. An existing file is overwritten.
void writeFile(const QString& path, const std::string& text) { std::ofstream(path.toStdString()) << text; }

// The id is "thorn" on purpose: a built-in hero already has it, under another name. Importing this
// text shows whether a taken id gets replaced by a new one.
const char* kHeroFile = R"({"format":"velmora-character","version":1,"character":
    {"id":"thorn","name":"Гостья","race":"human","classes":[{"ref":"fighter","level":2}],
     "abilities":{"str":14,"dex":12,"con":13,"int":10,"wis":10,"cha":8},"choices":{},"inventory":[],
     "state":{"hp":15,"conditions":[]},"schemaVersion":1}})";

}  // namespace

// ---- the screen table ----

TEST(Screens, EveryViewReadsTheOneTable) {
    // The two views hold the same eight screens: four tabs besides "more" plus the four entries
    // under it, and six hero screens plus two library ones. A screen added to the table has to be
    // added to the expected lists here too, in its place.
    EXPECT_EQ(tabScreens(), QStringList({"combat", "inventory", "companions", "hero", "more"}));
    EXPECT_EQ(moreScreens(), QStringList({"journal", "spellbook", "knowledge", "constructor"}));
    EXPECT_EQ(groupScreens(ScreenGroup::Hero),
              QStringList({"combat", "hero", "inventory", "spellbook", "companions", "journal"}));
    EXPECT_EQ(groupScreens(ScreenGroup::Library), QStringList({"knowledge", "constructor"}));
    EXPECT_EQ(ids(Screens::tabs()), tabScreens());
    EXPECT_EQ(ids(Screens::more()), moreScreens());

    // The palette's destinations are the sidebar's, in its order.
    PaletteContext ctx;
    // Command ids carry a prefix for their kind; mid(4) cuts off "nav:" and leaves the screen id.
    QStringList nav;
    for (const auto& c : paletteCommands(ctx))
        if (c.id.startsWith("nav:")) nav << c.id.mid(4);
    EXPECT_EQ(nav, groupScreens(ScreenGroup::Hero) + groupScreens(ScreenGroup::Library));
}

TEST(Screens, LabelsResolutionAndFiles) {
    struct Case {
        const char* id;
        const char* resolved;
        const char* tab;
        const char* label;
    };
    // resolve() keeps a known id, while tabFor() gives the tab to highlight: "spellbook" stays
    // itself but belongs to "more". Unknown and empty ids fall back to "more" in both.
    const Case cases[] = {
        {"combat", "combat", "combat", "Бой"},
        {"spellbook", "spellbook", "more", "Заклинания"},
        {"knowledge", "knowledge", "more", "База знаний"},
        {"more", "more", "more", "Ещё"},
        {"boy", "more", "more", "Ещё"},  // anything unknown shows "Ещё"
        {"", "more", "more", "Ещё"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Screens::resolve(c.id), c.resolved) << c.id;
        EXPECT_EQ(Screens::tabFor(c.id), c.tab) << c.id;
        EXPECT_EQ(Screens::label(c.id), QString::fromUtf8(c.label)) << c.id;
    }
    // A screen's files live in its own folder, named after its id.
    for (const auto& s : screenTable()) {
        // A table entry with an empty URL has no file of its own and is skipped. For the rest both
        // sides are checked: the resource URL has the right folder, and the QML file exists in the
        // source tree.
        const QString url = screenUrl(s);
        if (url.isEmpty()) continue;
        EXPECT_TRUE(url.startsWith(QStringLiteral("qrc:/Velmora/Shell/screens/%1/").arg(s.id))) << url.toStdString();
        EXPECT_TRUE(QFile::exists(QString(VELMORA_SOURCE_DIR "/shell/") + s.qml)) << s.qml;
    }
    // Every entry of "Ещё" has its line; nothing else has one.
    for (const auto& s : screenTable()) EXPECT_EQ(s.more >= 0, *s.moreLine != 0) << s.id;
}

// ---- navigation ----

TEST(Navigation, EscapeClosesTheTopmostOverlayFirst) {
    BootedApp a;
    Navigation& nav = *a.app.nav();
    using N = Navigation;
    // open() adds an overlay and leaves the others alone, which is how five can stand at once
    // here. toggle(), used in the next test, closes the others.
    nav.open(N::Switcher);
    nav.open(N::Menu);
    nav.open(N::Palette);
    nav.open(N::License);
    nav.open(N::Help);
    // The expected closing order, topmost first. Each round closes exactly one overlay, and the
    // next round's ASSERT confirms that the one beneath it is still open.
    const N::Overlay order[] = {N::Help, N::License, N::Palette, N::Menu, N::Switcher};
    for (N::Overlay o : order) {
        ASSERT_TRUE(nav.isOpen(o));
        EXPECT_TRUE(nav.closeTopmost());
        EXPECT_FALSE(nav.isOpen(o));
    }
    EXPECT_FALSE(nav.closeTopmost()) << "nothing left to close";
}

TEST(Navigation, PaletteAndHelpOpenAloneAndNavigatingClosesEverything) {
    BootedApp a;
    Navigation& nav = *a.app.nav();
    nav.open(Navigation::Menu);
    nav.open(Navigation::Switcher);
    // Toggling the palette on closes the menu and the switcher; toggling help on then closes the
    // palette. A second toggle of the same overlay just closes it.
    nav.toggle(Navigation::Palette);
    EXPECT_TRUE(nav.paletteOpen());
    EXPECT_FALSE(nav.menuOpen());
    EXPECT_FALSE(nav.switcherOpen());
    nav.toggle(Navigation::Help);
    EXPECT_TRUE(nav.helpOpen());
    EXPECT_FALSE(nav.paletteOpen());
    nav.toggle(Navigation::Help);
    EXPECT_FALSE(nav.helpOpen());

    // Both the entry under "more" and an overlay are set first, so that navigate() has something
    // to clear. If the entry stayed, returning to "more" could land on the old subscreen.
    nav.setMoreEntry("journal");
    nav.open(Navigation::Menu);
    nav.navigate("inventory");
    EXPECT_EQ(nav.destination(), "inventory");
    EXPECT_TRUE(nav.moreEntry().isEmpty());
    EXPECT_FALSE(nav.menuOpen());
}

TEST(Navigation, KnowledgeRequestsLandByWindowWidth) {
    struct Case {
        int width;
        const char* destination;
        const char* moreEntry;
    };
    // The widths sit on both sides of the boundary: 960 still counts as wide and opens "knowledge"
    // directly, 959 is narrow and opens it as an entry of "more". Each case boots its own app, so
    // no destination carries over.
    for (const Case c : {Case{1200, "knowledge", ""}, Case{960, "knowledge", ""}, Case{959, "more", "knowledge"},
                         Case{420, "more", "knowledge"}}) {
        BootedApp a;
        a.app.display()->setWindowWidth(c.width);
        a.app.requests().openKb({"spells", std::nullopt});
        EXPECT_EQ(a.app.nav()->destination(), c.destination) << c.width;
        EXPECT_EQ(a.app.nav()->moreEntry(), c.moreEntry) << c.width;
    }
}

// ---- the hero list ----

TEST(HeroList, OneHeroChangedRecomputesAndRedrawsOneRow) {
    // Guards the cost of a change: one hero patched means one sheet computed and one row redrawn.
    // The counter and the spies are set up after boot, so the initial fill is not counted.
    BootedApp a;
    HeroListModel& heroes = *a.app.heroes();
    QAbstractItemModelTester tester(&heroes, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(heroes.count(), 5);
    EXPECT_EQ(heroes.countLine(), "5 персонажей · выберите, чтобы открыть лист");
    const int row = heroes.indexOf("corvus");
    ASSERT_GE(row, 0);
    const int computed = heroes.summariesComputed();
    QSignalSpy changed(&heroes, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&heroes, &QAbstractItemModel::modelReset);

    // No event loop runs between this call and the checks, so the list has to update and signal
    // before patchState returns.
    a.state().patchState("corvus", Json{{"hp", 3}});

    EXPECT_EQ(heroes.summariesComputed(), computed + 1) << "one sheet, not five";
    ASSERT_EQ(changed.count(), 1);
    // Arguments 0 and 1 of dataChanged are the first and last changed index; both being the hero's
    // row means that no neighbour was redrawn.
    EXPECT_EQ(changed.at(0).at(0).toModelIndex().row(), row);
    EXPECT_EQ(changed.at(0).at(1).toModelIndex().row(), row);
    // A reset would make the views rebuild all their cards for one changed number.
    EXPECT_EQ(reset.count(), 0);
    const QVariantMap m = heroes.get(row);
    EXPECT_EQ(m.value("hp").toInt(), 3);
    EXPECT_EQ(m.value("hpText").toString(), QStringLiteral("3/%1").arg(m.value("hpMax").toInt()));
    // get() and data() are two ways to the same row and must give the same text.
    EXPECT_EQ(heroes.data(heroes.index(row), HeroListModel::HpTextRole), m.value("hpText"));
}

TEST(HeroList, AddingRemovingAndLibraryChangesRebuildTheList) {
    BootedApp a;
    HeroListModel& heroes = *a.app.heroes();
    QSignalSpy count(&heroes, &HeroListModel::countChanged);
    auto copy = a.state().duplicate("thorn");
    ASSERT_TRUE(copy);
    EXPECT_EQ(heroes.count(), 6);
    // A copy is appended: with five heroes before it, it lands at index 5.
    EXPECT_EQ(heroes.get(5).value("name").toString(), "Торн (копия)");
    a.state().remove(*copy);
    EXPECT_EQ(heroes.count(), 5);
    // One signal for the copy added and one for its removal.
    EXPECT_EQ(count.count(), 2);

    const int computed = heroes.summariesComputed();
    a.state().reloadLibrary();
    EXPECT_EQ(heroes.summariesComputed(), computed + 5) << "every card may read the Library";
}

TEST(HeroList, SummaryOfAHeroTheSheetCannotRead) {
    Character c;
    c.id = "x";
    c.name = "Безымянный странник";
    c.state.hp = 4;
    // A null sheet stands for a hero whose sheet could not be computed. The card then uses what
    // the character itself holds: the first word of the name and the current hp, with dashes for
    // the values a sheet would give. With no maximum the percentage is 0, and the hero is not
    // marked low.
    const HeroSummary none = heroSummary(c, nullptr);
    EXPECT_EQ(none.firstName, "Безымянный");
    EXPECT_EQ(none.line, "без класса");
    EXPECT_EQ(none.hpText(), "4/—");
    EXPECT_EQ(none.acText(), "—");
    EXPECT_EQ(none.hpPercent(), 0);
    EXPECT_FALSE(none.hpLow());

    // Low: above 0 and at most a quarter of the maximum, rounded up.
    struct Case {
        int hp, max;
        bool low;
    };
    // A quarter of 10 is 2.5, rounded up to 3, so 3 is low and 4 is not. Zero is excluded. With a
    // maximum of 1 the threshold is 1, so even a hero at full hp counts as low.
    for (const Case k : {Case{3, 10, true}, Case{2, 10, true}, Case{4, 10, false}, Case{0, 10, false}, Case{1, 1, true}}) {
        HeroSummary s;
        s.hp = k.hp;
        s.hpMax = k.max;
        EXPECT_EQ(s.hpLow(), k.low) << k.hp << "/" << k.max;
    }
}

// ---- the open hero ----

TEST(Session, OpenSelectDuplicateRemove) {
    BootedApp a;
    Session& s = *a.app.session();
    Navigation& nav = *a.app.nav();
    QSignalSpy heroChanged(&s, &Session::heroChanged);

    // Starts away from "combat", so that the jump made by openHero can be seen.
    nav.setDestination("journal");
    s.openHero("thorn");
    EXPECT_EQ(s.heroId(), "thorn");
    EXPECT_EQ(nav.destination(), "combat") << "opening from the hub starts on the first screen";
    EXPECT_EQ(s.hero().value("firstName").toString(), "Торн");
    EXPECT_GE(heroChanged.count(), 1);

    nav.navigate("inventory");
    nav.open(Navigation::Switcher);
    // Unlike openHero, selectHero keeps the destination; it also closes the switcher it is called
    // from. An id that no hero has, as tried below, leaves the current hero open.
    s.selectHero("vex");
    EXPECT_EQ(s.heroId(), "vex");
    EXPECT_EQ(nav.destination(), "inventory") << "switching keeps the screen";
    EXPECT_FALSE(nav.switcherOpen());
    s.selectHero("nobody");
    EXPECT_EQ(s.heroId(), "vex");

    // The open hero's card follows its changes.
    heroChanged.clear();
    a.state().patchState("vex", Json{{"hp", 1}});
    EXPECT_EQ(heroChanged.count(), 1);
    EXPECT_EQ(s.hero().value("hp").toInt(), 1);
    a.state().patchState("thorn", Json{{"hp", 1}});
    EXPECT_EQ(heroChanged.count(), 1) << "another hero's change is not ours";

    // The copy becomes the open hero and the screen returns to the first one. It carries over the
    // hp of 1 patched above, so the play state is copied along with the build.
    s.duplicateHero();
    EXPECT_EQ(s.hero().value("name").toString(), "Векс Тень (копия)");
    EXPECT_EQ(nav.destination(), "combat");
    EXPECT_EQ(a.state().find(s.heroId().toStdString())->state.hp, 1) << "the same play state";

    nav.open(Navigation::Menu);
    // Removes the open hero, which is the copy, and leaves none open. The count is back to the
    // five built-in heroes.
    s.removeHero();
    EXPECT_FALSE(s.isOpen());
    EXPECT_FALSE(nav.menuOpen());
    EXPECT_EQ(a.app.heroes()->count(), 5);
}

TEST(Session, ExportWritesTheFileOrSaysWhyNot) {
    BootedApp a;
    QTemporaryDir dir;
    Session& s = *a.app.session();
    Notices& notices = *a.app.notices();
    s.openHero("thorn");

    FileRequest asked;
    QString answer;
    // Replaces the file dialog with this function. Both variables are captured by reference, so
    // changing answer between exports steers the next one, and asked keeps the last request. An
    // empty answer means that the user cancelled.
    setFileAnswer([&](const FileRequest& r) {
        asked = r;
        return answer;
    });

    // Cancelled: nothing written, nothing said.
    s.exportHero();
    EXPECT_TRUE(asked.save);
    EXPECT_EQ(asked.proposedName, "торн.velmora.json");
    EXPECT_TRUE(notices.frameText().isEmpty());

    answer = dir.filePath("out.velmora.json");
    s.exportHero();
    EXPECT_EQ(notices.frameText(), "Герой выгружен: out.velmora.json");
    EXPECT_FALSE(notices.frameIsError());
    EXPECT_EQ(readCharacterFromFile(answer.toStdString()).name, "Торн") << "the file reads back";

    // The folder does not exist, so the write must fail. The failure has to reach the user as an
    // error, and no ".part" file may be left behind.
    answer = dir.filePath("missing-folder/out.json");
    s.exportHero();
    EXPECT_TRUE(notices.frameIsError());
    EXPECT_TRUE(notices.frameText().startsWith("Не удалось записать файл")) << notices.frameText().toStdString();
    EXPECT_FALSE(QFile::exists(answer + ".part"));
}

// ---- the command palette ----

TEST(Palette, OpeningQueryingMovingAndRunning) {
    BootedApp a;
    PaletteModel& p = *a.app.palette();
    Navigation& nav = *a.app.nav();
    // Aborts on any row signal that does not match the rows (the list changes in place).
    QAbstractItemModelTester tester(&p, QAbstractItemModelTester::FailureReportingMode::Fatal);
    a.app.session()->openHero("thorn");

    // Leaves an old query in the model before opening, to show that togglePalette clears it.
    p.setQuery("щщщ");
    a.app.togglePalette();
    EXPECT_TRUE(p.query().isEmpty()) << "each opening starts empty";
    for (const auto& c : p.commands()) EXPECT_NE(c.id, "hero:thorn") << "never the open hero";

    // Growing, shrinking and emptying the list leaves exactly the filtered rows.
    for (const char* q : {"р", "раздел", "", "щщщ", "тема", "е"}) {
        p.setQuery(QString::fromUtf8(q));
        // The expected list is built by hand from the five built-in heroes and passed through the
        // same filter functions. The model's rows, read through data() after an in-place change,
        // must match it in content and order.
        PaletteContext ctx;
        ctx.heroes = {{"brynn", "Бринн Камнещит"}, {"corvus", "Корвус Вейл"}, {"sera", "Сера Полудень"},
                      {"thorn", "Торн"}, {"vex", "Векс Тень"}};
        ctx.activeId = "thorn";
        QStringList want, got;
        for (const auto& c : filterCommands(paletteCommands(ctx), QString::fromUtf8(q))) want << c.id;
        for (int i = 0; i < p.rowCount(); ++i) got << p.data(p.index(i), PaletteModel::IdRole).toString();
        EXPECT_EQ(got, want) << q;
    }

    p.setQuery("раздел");
    // Eight entries match, one for each screen of the sidebar: six for the hero and two for the
    // library. The last index is therefore 7, where moveSelection(100) stops below.
    EXPECT_EQ(p.count(), 8);
    p.moveSelection(-1);
    EXPECT_EQ(p.selected(), 0) << "stops at the top";
    p.moveSelection(2);
    EXPECT_EQ(p.selected(), 2);
    p.moveSelection(100);
    EXPECT_EQ(p.selected(), 7) << "stops at the end";
    p.setQuery("разде");
    EXPECT_EQ(p.selected(), 0) << "a new query selects the first entry";
    // The entries follow the sidebar order, combat, hero, inventory, so index 2 runs "inventory".
    // Running a command also closes the palette.
    p.moveSelection(2);
    p.run();
    EXPECT_FALSE(nav.paletteOpen());
    EXPECT_EQ(nav.destination(), "inventory");

    a.app.togglePalette();
    p.setQuery("векс");
    ASSERT_EQ(p.count(), 1);
    // run(0) takes a row index, while run() above takes the selected row. The destination moves
    // from "inventory" to "combat", so choosing a hero here behaves like openHero, not like
    // selectHero.
    p.run(0);
    EXPECT_EQ(a.app.session()->heroId(), "vex");
    EXPECT_EQ(nav.destination(), "combat");

    a.app.togglePalette();
    p.setQuery("справка");
    p.run();
    EXPECT_TRUE(nav.helpOpen());
}

// ---- the base of hero screens ----

namespace {
// A minimal screen that makes the base class observable: it counts refreshes and copies one value
// from the sheet.
class ProbeScreen : public HeroScreenModel {
public:
    using HeroScreenModel::HeroScreenModel;
    int refreshes = 0;
    std::optional<int> maxHp;

protected:
    void refresh() override {
        ++refreshes;
        // The sheet is null when there is no hero to compute it for. Storing nullopt then keeps
        // the maximum of a removed hero from lingering.
        maxHp = sheet() ? std::optional<int>(int(sheet()->maxHp.value)) : std::nullopt;
    }
};
}  // namespace

TEST(HeroScreen, FollowsItsOwnHeroAndTheLibraryOnly) {
    BootedApp a;
    ProbeScreen screen(&a.app);
    EXPECT_FALSE(screen.hasHero());
    screen.setHeroId("sera");
    ASSERT_TRUE(screen.hasHero());
    ASSERT_TRUE(screen.maxHp.has_value());
    EXPECT_TRUE(screen.sheetError().isEmpty());
    // Baselines are taken after setHeroId, since binding the hero already refreshes the screen.
    const int refreshes = screen.refreshes, sheets = screen.sheetsComputed();

    a.state().patchState("thorn", Json{{"hp", 2}});
    EXPECT_EQ(screen.refreshes, refreshes) << "another hero's change";
    a.state().select(std::string("thorn"));
    EXPECT_EQ(screen.refreshes, refreshes) << "switching the open hero is the screen's heroId binding's business";

    a.state().patchState("sera", Json{{"hp", 2}});
    EXPECT_EQ(screen.refreshes, refreshes + 1);
    // refresh() asks for the sheet twice, yet one is computed, so the base has to keep it between
    // calls.
    EXPECT_EQ(screen.sheetsComputed(), sheets + 1) << "one sheet per change";
    EXPECT_EQ(screen.hero()->state.hp, 2);

    a.state().reloadLibrary();
    EXPECT_EQ(screen.refreshes, refreshes + 2);

    // Removing the hero the screen is bound to must refresh it once more: maxHp is cleared nowhere
    // but in refresh().
    a.state().remove("sera");
    EXPECT_FALSE(screen.hasHero());
    EXPECT_FALSE(screen.maxHp.has_value());
}

// ---- the stores ----

// A store that fails during the run goes to memory with one line in the developer
// log: KvStores writes it, the window's callback does not write it again.
TEST(App, StoreFailingDuringTheRunIsLoggedOnce) {
    QTemporaryDir dir;
    // Declared before the app, like the directory, because the app keeps using both until it is
    // destroyed.
    vm::MemorySettingsBackend settings;
    const std::string stores = QDir(dir.path()).filePath("stores").toStdString();
    App app(App::Options{stores, &settings, false});
    // The stores must start on disk; an app already in memory mode would have no failure to log
    // later.
    ASSERT_FALSE(app.memoryMode());
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((stores + "/velmora-templates.sqlite").c_str(), &other), SQLITE_OK);
    // A second connection drops the table behind the app's back, so the app's next write to this
    // store fails. The connection is closed before that write, which keeps a lock from being the
    // cause.
    ASSERT_EQ(sqlite3_exec(other, "DROP TABLE kv", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    ::testing::internal::CaptureStderr();
    app.storage().saveTemplate(TemplateKind::Item, Json{{"id", "rope"}, {"name", "Верёвка"}});
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(app.storage().kv().memoryMode());
    std::size_t lines = 0;
    // Counts every occurrence of the marker, searching on from one past the last hit.
    for (std::size_t at = log.find("[db] SQLite"); at != std::string::npos; at = log.find("[db] SQLite", at + 1)) ++lines;
    EXPECT_EQ(lines, 1u) << log;
}

// ---- the hub ----

TEST(Hub, ImportsTellSuccessFromFailure) {
    BootedApp a;
    QTemporaryDir dir;
    HubViewModel hub(&a.app);
    Notices& notices = *a.app.notices();

    const QString hero = dir.filePath("hero.velmora.json");
    writeFile(hero, kHeroFile);
    hub.importHeroFile(hero);
    const QString first = a.app.session()->heroId();
    EXPECT_FALSE(first.isEmpty());
    EXPECT_NE(first, "thorn") << "a taken id is never overwritten";
    EXPECT_EQ(a.state().find("thorn")->name, "Торн");
    EXPECT_TRUE(notices.hubError().isEmpty());
    a.app.session()->backToHub();
    // The same file again must give a third hero with an id of its own, not reopen or replace the
    // first import.
    hub.importHeroFile(hero);
    EXPECT_NE(a.app.session()->heroId(), first);
    a.app.session()->backToHub();

    struct Bad {
        const char* text;
    };
    // Three ways to be wrong: JSON cut off before its closing brace, valid JSON that is not an
    // object, and an object with a foreign format name. Each must set an error, open no hero and
    // leave the hero count as it was.
    for (const Bad b : {Bad{"{\"format\":\"velmora-character\""}, Bad{"[]"}, Bad{"{\"format\":\"other\"}"}}) {
        const QString path = dir.filePath("bad.json");
        writeFile(path, b.text);
        const int before = a.app.heroes()->count();
        hub.importHeroFile(path);
        EXPECT_FALSE(notices.hubError().isEmpty()) << b.text;
        EXPECT_FALSE(a.app.session()->isOpen()) << b.text;
        EXPECT_EQ(a.app.heroes()->count(), before) << b.text;
    }

    const QString pack = dir.filePath("feats.json");
    writeFile(pack, R"({"format":"velmora-pack","version":1,"name":"Черты","templates":{"feats":[
              {"id":"f-a","name":"Первая","text":"а"},{"id":"f-b","name":"Вторая","text":"б"}]}})");
    hub.importPackFile(pack);
    EXPECT_EQ(notices.hubNotice(), "Пак импортирован: 2 черты.");
    // The failed imports above left an error, so this also shows that a successful import clears
    // it.
    EXPECT_TRUE(notices.hubError().isEmpty());
    EXPECT_NE(a.app.library()->get(TemplateKind::Feat, "f-b"), nullptr);

    // A cancelled dialog changes nothing.
    setFileAnswer([](const FileRequest&) { return QString(); });
    // The handler set above returns an empty path, which counts as cancelling. The earlier notice
    // has to stay as it was.
    hub.importPackDialog();
    hub.importHeroDialog();
    EXPECT_EQ(notices.hubNotice(), "Пак импортирован: 2 черты.");
    EXPECT_FALSE(a.app.session()->isOpen());
}

// Qt's own dialogs read in Russian: the print and file dialogs take their buttons and
// captions from Qt's translation, which the program installs at start.
TEST(Translations, QtsOwnDialogsSpeakRussian) {
    // QCoreApplication keeps a reference to argc and uses argv for its whole life, so both are
    // declared before the pointer that owns it.
    int argc = 1;
    char name[] = "velmora-test";
    char* argv[] = {name, nullptr};
    std::unique_ptr<QCoreApplication> own;
    // A process may hold just one application object, so one is created here only if none exists
    // yet.
    if (!QCoreApplication::instance()) own = std::make_unique<QCoreApplication>(argc, argv);
    ASSERT_TRUE(vm::ui::installQtTranslations(*QCoreApplication::instance()))
        << "qt6-translations-l10n is one of the packages scripts/deps.sh installs";
    // translate() returns the English source text when it finds no translation, so a missing
    // catalogue shows up as a failed comparison.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8("Отмена"));
    EXPECT_EQ(QCoreApplication::translate("QPrintDialog", "Print"), QString::fromUtf8("Печать"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "File &name:"), QString::fromUtf8("&Имя файла:"));
}
