// The whole window, headless: every screen for every sample hero in both themes at
// three widths, the keyboard rules, the hub's actions and the UI kit. Any Qt or
// QML warning fails the run. With VELMORA_SHOTS_DIR=DIR every screen and state is
// saved as DIR/{screen}-{hero}-{theme}-{width}.png.
#include "core/json.h"
#include "core/storage.h"
#include "shell/app.h"
#include "shell/display.h"
#include "shell/herolist.h"
#include "shell/navigation.h"
#include "shell/notices.h"
#include "shell/palette.h"
#include "shell/screens.h"
#include "shell/session.h"
#include "shell/screens/hub/hubviewmodel.h"
#include "shell/screens/combat/combatviewmodel.h"
#include "shell/screens/companions/companionsviewmodel.h"
#include "shell/screens/spellbook/spellbookviewmodel.h"
#include "shell/screens/knowledge/knowledgeviewmodel.h"
#include "shell/screens/journal/journalviewmodel.h"
#include "shell/screens/inventory/inventoryviewmodel.h"
#include "shell/screens/hero/heroviewmodel.h"
#include "shell/screens/wizard/wizardviewmodel.h"
#include "shell/screens/constructor/constructorviewmodel.h"
#include "shell/screens/editors/editorviewmodel.h"
#include "shell/screens/import/bulkimportviewmodel.h"
#include "shell/screens/import/importcardmodel.h"
#include "shell/rolls.h"
#include "core/appstate.h"
#include "core/character.h"
#include "tests/support/dice.h"
#include "shell/fonts.h"
#include "shell/qsettingsbackend.h"
#include "shell/shortcuts.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QTcpServer>
#include <QQuickStyle>
#include <QQuickView>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>

// The QML module is linked in statically. Without this reference the linker may drop its plugin,
// and the import of Velmora.Shell in main would find nothing.
Q_IMPORT_QML_PLUGIN(Velmora_ShellPlugin)

using vm::ui::App;

namespace {

// Shared by all tests: collectWarnings fills it and expectNoWarnings empties it. A warning that
// nobody checked for stays here and fails the next check, even one in a later test.
QStringList gWarnings;

// Qt's message handler for the whole run. Debug and info lines are let through unseen; the other
// levels are stored, so they fail the next expectNoWarnings.
void collectWarnings(QtMsgType type, const QMessageLogContext& ctx, const QString& msg) {
    if (type == QtDebugMsg || type == QtInfoMsg) return;
    // Qt leaves the file out of the context in builds without message context, so the place is
    // added just when it is known. It goes at the end of the line because dropExpectedWarnings
    // matches the beginning.
    QString where = ctx.file ? QStringLiteral(" (%1:%2)").arg(QString::fromUtf8(ctx.file)).arg(ctx.line) : QString();
    gWarnings << msg + where;
    fprintf(stderr, "WARNING: %s%s\n", qPrintable(msg), qPrintable(where));
}

// What the tests share, filled by main in the order of the fields. Each object uses ones declared
// above it: the app holds the settings pointer and the filter refers to the app. Members are
// destroyed in reverse, so the engine goes first and the temporary directory last; keep that order
// when adding a field.
struct Env {
    QTemporaryDir tmp;
    std::unique_ptr<vm::ui::QSettingsBackend> settings;
    std::unique_ptr<App> app;
    std::unique_ptr<vm::ui::ShortcutFilter> keys;
    std::unique_ptr<QQmlApplicationEngine> engine;
    // Owned by the engine as its root object, so it is invalid once main has reset the engine.
    QQuickWindow* window = nullptr;
    // Empty when no pictures are wanted; shot then just lets the window settle.
    QString shotsDir;
};
// Points to the Env on main's stack. It is set before the tests run and cleared after them, so
// nothing that runs during static initialisation may use it.
Env* env = nullptr;

const int kWidths[] = {420, 1000, 1200};
const char* const kThemes[] = {"light", "dark"};

// Handling one event often posts others (bindings, layouts, deferred deletions), hence several
// rounds instead of one. Animations and timers need real time, which the optional wait gives while
// events go on being handled.
void settle(int ms = 0) {
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    if (ms > 0) QTest::qWait(ms);
}

// One toggle is enough because there are two themes, and nothing is waited for when the theme is
// already right. A failed ASSERT in a helper like this one leaves the helper, not the test that
// called it.
void setTheme(const QString& theme) {
    if (env->app->display()->theme() != theme) {
        env->app->display()->toggleTheme();
        settle(250);  // colour transitions
    }
    ASSERT_EQ(env->app->display()->theme(), theme);
}

// The height is fixed at 840, so a test that needs another height resizes the window itself and
// has to come back here afterwards.
void setWidth(QWindow* w, int width) {
    w->resize(width, 840);
    settle();
}

// Saves the window when shots are wanted; waits out popup transitions first.
void shot(QQuickWindow* w, const QString& screen, const QString& hero, bool popup = false) {
    // Events are handled even when nothing is saved, so the states are still built and drawn into
    // warnings in a run without pictures.
    if (env->shotsDir.isEmpty()) {
        settle();
        return;
    }
    settle(popup ? 230 : 200);  // closing popups fade out too
    QImage img = w->grabWindow();
    // The theme and the width are read from the running program, not passed in: "combat-dying" for
    // brynn in the dark theme at 420 gives combat-dying-brynn-dark-420.png. States with the same
    // name and hero overwrite each other's picture.
    QString name = QStringLiteral("%1/%2-%3-%4-%5.png")
                       .arg(env->shotsDir, screen, hero, env->app->display()->theme())
                       .arg(w->width());
    EXPECT_TRUE(img.save(name)) << name.toStdString();
}

// The list is cleared after the check, so one warning fails one place and the checks after it
// start from nothing.
void expectNoWarnings(const std::string& where) {
    EXPECT_TRUE(gWarnings.isEmpty()) << where << ": " << gWarnings.join("\n").toStdString();
    gWarnings.clear();
}

// The developer-log lines a test causes on purpose (a missing file, no trained data).
void dropExpectedWarnings(const char* tag) {
    // Matches the start of the collected line. It has to run before the next expectNoWarnings,
    // which would otherwise report the lines caused on purpose.
    gWarnings.removeIf([tag](const QString& w) { return w.startsWith(QLatin1String(tag)); });
}

// Read from the hub's list at the time of the call, so heroes added or removed by a test are taken
// into account.
QStringList heroIds() {
    QStringList ids;
    for (int i = 0; i < env->app->heroes()->count(); ++i) ids << env->app->heroes()->get(i).value("id").toString();
    return ids;
}

// Walks up from the item, which itself counts. A null item gives false, so a check on the focused
// item also fails when the focus is lost.
bool inside(QQuickItem* item, const char* objectName) {
    for (QQuickItem* p = item; p; p = p->parentItem())
        if (p->objectName() == QLatin1String(objectName)) return true;
    return false;
}

// Sends the events straight to the window, past the platform but through the application's event
// filters, so the shortcut filter that main installs sees them. Key code and text are given apart,
// which allows pairs that QTest::keyClick does not make, such as a Cyrillic letter held with Ctrl.
void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString()) {
    QKeyEvent down(QEvent::KeyPress, key, mods, text);
    QCoreApplication::sendEvent(env->window, &down);
    QKeyEvent up(QEvent::KeyRelease, key, mods, text);
    QCoreApplication::sendEvent(env->window, &up);
    settle();
}

// Searches the visual tree (Repeater delegates are not QObject children).
QQuickItem* findItem(QQuickItem* root, const QString& name) {
    // Depth first, parents before children, hidden items included. The first match wins, and a
    // null root gives null.
    if (!root) return nullptr;
    if (root->objectName() == name) return root;
    for (QQuickItem* c : root->childItems())
        if (QQuickItem* f = findItem(c, name)) return f;
    return nullptr;
}

// The first object of type T held by an item of the visual tree.
template <class T>
T* findObject(QQuickItem* root) {
    // View-models are declared inside QML items and so are their QObject children. Asking for
    // direct children is enough because the recursion visits each item below. The result belongs
    // to the screen and dies with it, so the tests look it up again after navigating and do not
    // keep the pointer.
    if (!root) return nullptr;
    if (T* t = root->findChild<T*>(QString(), Qt::FindDirectChildrenOnly)) return t;
    for (QQuickItem* c : root->childItems())
        if (T* t = findObject<T>(c)) return t;
    return nullptr;
}

// The items of the visual tree under `root` with this object name (Loaders and
// Repeaters do not make their items QObject children of the view).
std::vector<QQuickItem*> itemsNamed(QQuickItem* root, const char* name) {
    // Returns all matches in tree order, so a caller can check that there is exactly one.
    std::vector<QQuickItem*> out;
    if (!root) return out;
    if (root->objectName() == QLatin1String(name)) out.push_back(root);
    for (QQuickItem* c : root->childItems())
        for (QQuickItem* found : itemsNamed(c, name)) out.push_back(found);
    return out;
}

// The tallest shown Flickable (a screen's page) scrolled by `fraction` of its range.
// The page's scroller: the visible flickable with the tallest content.
QQuickItem* pageScroller() {
    QQuickItem* best = nullptr;
    // A hidden item ends its whole branch, so pages that are kept but not shown are left out. The
    // class is tested by name because QQuickFlickable is private to Qt; list views derive from it
    // and compete too. On equal heights the first one found stays.
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        if (!item->isVisible()) return;
        if (item->inherits("QQuickFlickable") &&
            (!best || item->property("contentHeight").toDouble() > best->property("contentHeight").toDouble()))
            best = item;
        for (QQuickItem* c : item->childItems()) walk(c);
    };
    walk(env->window->contentItem());
    return best;
}

void scrollPage(double fraction) {
    QQuickItem* best = pageScroller();
    if (!best) return;
    // The distance the page can move: content 2000 high in a view of 840 gives 1160, so a fraction
    // of 0.5 scrolls to 580. Content shorter than the view gives 0 and the page stays at its top.
    const double range = std::max(0.0, best->property("contentHeight").toDouble() - best->height());
    best->setProperty("contentY", range * fraction);
    settle();
}

// Scrolls the page so that the first shown text `text` stands near its top.
void scrollToText(const QString& text) {
    QQuickItem* scroller = pageScroller();
    if (!scroller) return;
    auto* content = scroller->property("contentItem").value<QQuickItem*>();
    QQuickItem* found = nullptr;
    // Stops descending once something is found, so the first match in tree order is used. The text
    // must match exactly, and a hidden item hides its children from the search.
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        if (found || !item->isVisible()) return;
        if (item->property("text").toString() == text) found = item;
        for (QQuickItem* c : item->childItems()) walk(c);
    };
    walk(content);
    ASSERT_TRUE(found) << "no shown text " << text.toStdString();
    const double range = std::max(0.0, scroller->property("contentHeight").toDouble() - scroller->height());
    // Measured against the content item, so the result does not depend on how far the page is
    // scrolled now. The 24 px leave a little room above the text.
    const double y = found->mapToItem(content, QPointF(0, 0)).y() - 24;
    // A text near the end cannot reach the top: with a range of 1160, a text at 1500 scrolls the
    // page to 1160, and one at 10 scrolls it to 0.
    scroller->setProperty("contentY", std::clamp(y, 0.0, range));
    settle();
}

// Types text as key presses carrying the characters (any script).
void typeText(const QString& text) {
    // The key code is 0 and just the text is set, so no shortcut bound to a key code fires. The
    // item with the focus must accept text for this to have an effect.
    for (QChar c : text) press(0, Qt::NoModifier, QString(c));
}

}  // namespace

// Has to run before the other tests: it needs the app not yet loaded, and its bootNow call loads
// the stores that the rest of the run works on. Running the tests in another order breaks that
// chain.
TEST(Smoke, LoadingScreenInBothThemes) {
    ASSERT_FALSE(env->app->loaded());
    for (const char* theme : kThemes) {
        setTheme(theme);
        for (int w : kWidths) {
            setWidth(env->window, w);
            shot(env->window, "loading", "none");
        }
    }
    expectNoWarnings("loading");
    // Booting waits until the loading screen has been seen in all looks, because there is no way
    // back to it in this run.
    env->app->bootNow();
    settle();
    ASSERT_TRUE(env->app->loaded());
    ASSERT_TRUE(env->app->failure().isEmpty()) << env->app->failure().toStdString();
    expectNoWarnings("boot");
}

// Runs `look` in both themes at the three widths; any warning fails with where it was.
void forEachLook(const std::string& what, const std::function<void(const std::string& at)>& look) {
    // Runs `look` six times, so it must leave the window and the stores in a state it can start
    // from again. The settle after it gives closing animations time to end, so a late warning is
    // reported under the look that caused it, for example "hub dark 420".
    for (const char* theme : kThemes) {
        setTheme(theme);
        for (int w : kWidths) {
            setWidth(env->window, w);
            const std::string at = what + " " + theme + " " + std::to_string(w);
            look(at);
            settle(200);
            expectNoWarnings(at);
        }
    }
}

// One state of one screen: how to get there from the open hero's first screen
// and back again.
struct State {
    // Becomes part of the picture's file name, so it has to be unique among the states of a hero.
    std::string name;
    bool popup;
    // Called without a check, so it must not be empty.
    std::function<void()> enter;
    // May be empty for shootStates, which tests it first. shootHeroScreen calls it as it is, and
    // calling an empty std::function throws, so states meant for that helper give at least an
    // empty lambda.
    std::function<void()> leave;
};

// Runs the whole list for each of the five heroes in each look. The states run in order on one
// window and a state may build on the one before it. The list must not be empty, because its first
// name labels the warnings.
void shootStates(const std::vector<State>& states) {
    const QStringList heroes = heroIds();
    // The count is fixed to the sample heroes, so a test that leaves an extra hero behind makes
    // each later user of this helper fail.
    ASSERT_EQ(heroes.size(), 5);
    forEachLook(states.front().name, [&](const std::string&) {
        for (const QString& id : heroes) {
            env->app->session()->openHero(id);
            ASSERT_EQ(env->app->session()->heroId(), id);
            for (const State& s : states) {
                s.enter();
                shot(env->window, QString::fromStdString(s.name), id, s.popup);
                if (s.leave) s.leave();
            }
        }
    });
    env->app->session()->backToHub();
}

TEST(Smoke, Hub) {
    ASSERT_TRUE(env->app->loaded());
    // The stored density from here on (without one it follows the window width).
    env->app->display()->setDensity("table");
    EXPECT_EQ(env->app->heroes()->countLine(), "5 персонажей · выберите, чтобы открыть лист");
    // Hub cards carry the sheet's maximum and armour class.
    for (int i = 0; i < env->app->heroes()->count(); ++i) {
        // Each row is checked against itself: hpText has to be made of the same hp and hpMax that
        // the row carries. The armour class is text, so the flag from toInt tells a real number
        // from text that merely converts to 0.
        QVariantMap m = env->app->heroes()->get(i);
        EXPECT_GT(m.value("hpMax").toInt(), 0) << m.value("id").toString().toStdString();
        EXPECT_EQ(m.value("hpText").toString(),
                  QStringLiteral("%1/%2").arg(m.value("hp").toInt()).arg(m.value("hpMax").toInt()));
        bool numeric = false;
        EXPECT_GE(m.value("acText").toString().toInt(&numeric), 10) << m.value("id").toString().toStdString();
        EXPECT_TRUE(numeric);
    }
    forEachLook("hub", [](const std::string&) {
        env->app->session()->backToHub();
        shot(env->window, "hub", "all");
    });
}

// Every step of the creation wizard, empty and filled in: a hill-dwarf cleric 4
// with a wizard level (the multiclass advice), the acolyte unfolded, point buy and
// manual scores, skills and the feat of level 4. Nothing is stored.
TEST(Smoke, Wizard) {
    // A new wizard is opened and abandoned in each look. The steps follow the wizard's own order,
    // since next() moves from race to class, background, scores and skills, and each part of the
    // screen has to be reached before it can be photographed.
    forEachLook("wizard", [](const std::string&) {
        env->app->nav()->setCreating(true);
        settle();
        // The view-model exists once the wizard's page is built, hence the settle before the
        // search.
        auto* wiz = findObject<vm::ui::WizardViewModel>(env->window->contentItem());
        ASSERT_TRUE(wiz);
        shot(env->window, "wizard-0", "empty");
        wiz->setName(QString::fromUtf8("Торин Дубощит"));
        wiz->chooseRace("dwarf-hill");
        wiz->toggleRacePick("tool-proficiency", "tools", "smiths-tools");
        shot(env->window, "wizard-0", "dwarf");
        wiz->chooseRace("dragonborn");
        wiz->toggleRacePick("draconic-ancestry", "option", "red");
        shot(env->window, "wizard-0", "dragonborn");
        wiz->chooseRace("dwarf-hill");
        wiz->toggleRacePick("tool-proficiency", "tools", "smiths-tools");
        wiz->next();
        shot(env->window, "wizard-1", "empty");
        wiz->chooseClass("cleric");
        wiz->setLevel(4);
        wiz->addClass("wizard");
        shot(env->window, "wizard-1", "multiclass");
        wiz->removeClass(0);
        wiz->setKitItem("5.0.0", "amulet");  // the kit's holy symbol
        shot(env->window, "wizard-1", "kit");
        // Gold takes the place of the class's kit for one picture and is switched off again before
        // the wizard moves on.
        wiz->setStartingGold(true);
        wiz->averageGold();
        shot(env->window, "wizard-1", "gold");
        wiz->setStartingGold(false);
        wiz->next();
        wiz->chooseBackground("acolyte");
        wiz->pickGear(0, "emblem");
        shot(env->window, "wizard-2", "acolyte");
        wiz->next();
        for (int i = 0; i < 7; ++i) wiz->stepScore(2, 1);
        for (int i = 0; i < 7; ++i) wiz->stepScore(4, 1);
        shot(env->window, "wizard-3", "pointbuy");
        wiz->setPointBuy(false);
        wiz->standardArray();
        shot(env->window, "wizard-3", "manual");
        wiz->next();
        wiz->toggleSkill(false, "medicine");
        wiz->toggleFeat("grappler");
        shot(env->window, "wizard-4", "feat");
        // Closes the wizard without finishing it. The count after the loop shows that none of the
        // six rounds stored a hero.
        env->app->nav()->setCreating(false);
        settle();
    });
    EXPECT_EQ(heroIds().size(), 5) << "closing the wizard stores nothing";
}

// The constructor's home and each editor, filled the way a player would fill it
// (nothing is saved, so the stores stay as they were).
TEST(Smoke, Constructor) {
    forEachLook("constructor", [](const std::string&) {
        env->app->session()->openHero("corvus");
        env->app->nav()->navigate("constructor");
        settle();
        auto* cvm = findObject<vm::ui::ConstructorViewModel>(env->window->contentItem());
        ASSERT_TRUE(cvm);
        cvm->setSelectedList("items");
        shot(env->window, "constructor", "home");
        cvm->setSelectedList("library");
        cvm->findRepeats();
        shot(env->window, "constructor", "library");
        cvm->setSelectedList("spells");

        // An empty id opens a blank editor and a known id opens that entry. The editor is searched
        // for anew after each opening because another kind may have replaced it. EXPECT is used
        // since ASSERT cannot stand in a lambda that returns a value; the callers test the pointer
        // instead.
        auto editor = [&](const char* kind, const char* id) {
            cvm->open(kind, id);
            settle();
            auto* e = findObject<vm::ui::EditorViewModel>(env->window->contentItem());
            EXPECT_TRUE(e) << kind;
            return e;
        };
        // The card is folded until its QML property `open` is set. The loop keeps going without a
        // crash when the count check above it fails.
        auto openImport = [] {
            const auto cards = itemsNamed(env->window->contentItem(), "importCard");
            EXPECT_EQ(cards.size(), 1u);
            for (auto* card : cards) card->setProperty("open", true);
        };
        if (auto* e = editor("spell", "")) {
            e->set("name", QString::fromUtf8("Шёпот Патрона"));
            e->set("level", "3");
            e->toggle("classes", "wizard");
            e->toggle("tags", "AoE");
            // The formula ends in a bare plus, so the pictures show the editor with a formula that
            // is still being typed.
            e->set("damageFormula", "2d6 +");
            shot(env->window, "editor-spell", "new");
            scrollPage(1);
            shot(env->window, "editor-spell", "end");
        }
        if (auto* e = editor("item", "shadow-armor")) {
            // A row has to exist before setRow can fill it by its index; the same pair of calls is
            // used for traits, actions, resources and features below.
            e->addRow("modifiers");
            e->setRow("modifiers", 0, "value", "prof + wis");
            scrollPage(1);
            shot(env->window, "editor-item", "shadow-armor");
        }
        if (auto* e = editor("creature", "")) {
            openImport();
            shot(env->window, "editor-creature", "import");
            // The import takes a whole stat block as plain text, one line per group of values, and
            // fills the open editor. The rows added after it come on top of what the text gave.
            e->applyImport(QString::fromUtf8("Дикий волк\nСреднее существо\nКласс Доспеха 13\nХиты 11 (2к8+2)\n"
                                             "Скорость 40 фт.\nСИЛ 12 ЛОВ 15 ТЕЛ 12 ИНТ 3 МДР 12 ХАР 6\nОпасность 1/4\n"));
            e->addRow("traits");
            e->setRow("traits", 0, "name", QString::fromUtf8("Острый нюх"));
            e->addRow("actions");
            e->setRow("actions", 0, "name", QString::fromUtf8("Укус"));
            e->setRow("actions", 0, "text", QString::fromUtf8("Ближняя атака: +4 к попаданию, 2к4+2 колющего."));
            shot(env->window, "editor-creature", "filled");
            scrollPage(1);
            shot(env->window, "editor-creature", "end");
        }
        if (auto* e = editor("feat", "")) {
            e->applyImport(QString::fromUtf8("Везунчик\nВы получаете 3 очка удачи. Они восстанавливаются после длинного отдыха. "
                                             "Увеличьте значение Силы или Ловкости на 1.\n"));
            scrollPage(1);
            shot(env->window, "editor-feat", "import");
        }
        if (auto* e = editor("invocation", "")) {
            e->set("name", QString::fromUtf8("Взгляд Патрона"));
            e->set("spell", QString::fromUtf8("Мистический заряд"));
            shot(env->window, "editor-invocation", "warning");
        }
        if (editor("condition", "")) shot(env->window, "editor-condition", "new");
        if (auto* e = editor("class", "")) {
            e->set("name", QString::fromUtf8("Страж"));
            e->toggle("saves", "str");
            // Spellcasting is switched on before its type is set, so the picture shows the class
            // editor with its casting part in use.
            e->set("spellcasting", true);
            e->set("scType", "prepared");
            e->addRow("resources");
            e->setRow("resources", 0, "name", QString::fromUtf8("Бдение"));
            e->setRow("resources", 0, "max", "2, 2, 3");
            e->addRow("features");
            e->setRow("features", 0, "name", QString::fromUtf8("Дозор"));
            shot(env->window, "editor-class", "new");
            scrollPage(1);
            shot(env->window, "editor-class", "end");
        }
        if (auto* e = editor("race", "")) {
            // The text holds a race and, after the "Подраса" line, a subrace with its own bonus
            // and trait, so one import fills both levels of the editor.
            e->applyImport(QString::fromUtf8("Горный народ\nУвеличение характеристик: Телосложение +2, Сила +1\n"
                                             "Скорость 25 футов\nТёмное зрение. Вы видите в темноте на 60 футов.\n"
                                             "Подраса: Холмовик\nУвеличение характеристик: Мудрость +1\n"
                                             "Стойкость холмов. Хиты растут на 1 с каждым уровнем.\n"));
            e->addRow("traits");
            e->setRow("traits", 0, "name", QString::fromUtf8("Тёмное зрение"));
            scrollPage(1);
            shot(env->window, "editor-race", "subrace");
        }
        if (editor("background", "acolyte")) {
            scrollPage(1);
            shot(env->window, "editor-background", "acolyte");
        }
        // Leaves the editor without saving and then leaves the constructor, so the next look
        // starts from the same place.
        cvm->home();
        settle();
        env->app->nav()->navigate("combat");
        settle();
    });
    env->app->session()->backToHub();
}

// The bulk import (empty, a saved page under review, a file that cannot be read, a
// batch saved) and the editor's import card (recognising, a screenshot added, a
// recognition that failed).
TEST(Smoke, Import) {
    // An absolute path built from a macro set at compile time, so the test finds its files from
    // whatever directory it is started in.
    const QString fixtures = QStringLiteral(VELMORA_SOURCE_DIR "/tests/drive/fixtures/");
    forEachLook("import", [&](const std::string&) {
        env->app->session()->openHero("corvus");
        env->app->nav()->navigate("constructor");
        settle();
        auto* cvm = findObject<vm::ui::ConstructorViewModel>(env->window->contentItem());
        ASSERT_TRUE(cvm);
        cvm->openBulk();
        settle();
        auto* bulk = findObject<vm::ui::BulkImportViewModel>(env->window->contentItem());
        ASSERT_TRUE(bulk);
        shot(env->window, "bulk", "empty");
        bulk->setKindIndex(1);
        bulk->loadFiles({fixtures + "spells-page.html"});
        // Changes the choice of one entry, so the list in the picture is not all in one state.
        bulk->toggle(1);
        settle();
        scrollPage(1);
        shot(env->window, "bulk", "review");
        // Asks for a file that does not exist to bring up the error. The program logs this under
        // "[bulk]", and those lines are dropped below before forEachLook checks for warnings.
        bulk->loadFiles({fixtures + "no-such-page.html"});
        settle();
        dropExpectedWarnings("[bulk]");
        scrollPage(-1);
        shot(env->window, "bulk", "error");
        // This does store the batch, in the run's temporary stores, and it happens once in each
        // look. From the second look on the page is imported over entries that are already there.
        bulk->save();
        settle();
        shot(env->window, "bulk", "saved");
        cvm->home();
        settle();

        cvm->open("feat", "");
        settle();
        const auto cards = itemsNamed(env->window->contentItem(), "importCard");
        ASSERT_EQ(cards.size(), 1u);
        cards.front()->setProperty("open", true);
        auto* reader = findObject<vm::ui::ImportCardModel>(env->window->contentItem());
        ASSERT_TRUE(reader);
        // wait() looks for a signal that arrives while it runs, for up to two minutes, so one spy
        // serves both recognitions. The long limit leaves room for text recognition on a slow
        // machine.
        QSignalSpy done(reader, &vm::ui::ImportCardModel::finished);
        reader->readScreenshot(fixtures + "feat-screenshot.png");
        shot(env->window, "import-card", "reading");
        ASSERT_TRUE(done.wait(120000));
        settle();
        shot(env->window, "import-card", "added");
        QTemporaryDir empty;
        // An empty directory holds no trained data, so the second recognition of the same picture
        // fails where the first succeeded. Its "[ocr]" lines are expected and dropped below.
        reader->setDataPath(empty.path());
        reader->readScreenshot(fixtures + "feat-screenshot.png");
        ASSERT_TRUE(done.wait(120000));
        settle();
        dropExpectedWarnings("[ocr]");
        shot(env->window, "import-card", "error");
        cvm->home();
        settle();
        env->app->nav()->navigate("combat");
        settle();
    });
    env->app->session()->backToHub();
}

// Every destination of the screen table, then every entry of "Ещё".
TEST(Smoke, HeroScreens) {
    std::vector<State> states;
    // The states come from the program's own table, so a new screen is covered without a change
    // here. The id is captured by value since the lambdas run after the loop. No way back is
    // needed: entering the next screen replaces this one.
    for (const auto& row : vm::ui::screenTable())
        states.push_back({row.id, false, [id = QString::fromLatin1(row.id)] { env->app->nav()->navigate(id); }, {}});
    shootStates(states);

    states.clear();
    // An entry needs two steps, the screen "more" and then the entry inside it. Leaving goes back
    // to combat, so the next entry opens the screen afresh.
    for (const QVariant& e : vm::ui::Screens::more())
        states.push_back({"more-" + e.toMap().value("id").toString().toStdString(), false, [id = e.toMap().value("id").toString()] {
                              env->app->nav()->navigate("more");
                              env->app->nav()->setMoreEntry(id);
                          }, [] { env->app->nav()->navigate("combat"); }});
    shootStates(states);
}

// The combat sheet at the table: bloodied, dying, a concentration check waiting,
// the dock after a critical hit, a spell's detail and the reference sheet. Each
// state starts from the hero as stored and the hero is put back afterwards.
// Opens the hero on one screen in every look and shoots each state in turn;
// `ready` says the screen's view-model is there.
void shootHeroScreen(const QString& hero, const char* screen, const std::vector<State>& states,
                     const std::function<bool()>& ready) {
    // The states run one after another on the same hero without reopening it, so each must undo
    // what it did, in the stored hero as well as in the view-model. `ready` is checked first
    // because the states use the view-model without testing it for null.
    forEachLook(std::string(screen) + " " + hero.toStdString(), [&](const std::string&) {
        env->app->session()->openHero(hero);
        env->app->nav()->navigate(QString::fromLatin1(screen));
        settle();
        ASSERT_TRUE(ready());
        for (const State& s : states) {
            s.enter();
            settle();
            shot(env->window, QString::fromStdString(s.name), hero, s.popup);
            s.leave();
        }
    });
    env->app->session()->backToHub();
}

TEST(Smoke, CombatStates) {
    for (const char* heroName : {"corvus", "brynn"}) {
        const QString id = QString::fromLatin1(heroName);
        vm::AppState& state = *env->app->state();
        // A copy, not a reference, so the patches below cannot change it. `restore` writes it back
        // and also clears the dice log and the reference sheet, which are not part of the hero.
        const vm::Character saved = *state.find(id.toStdString());
        auto restore = [&] {
            state.upsert(saved);
            env->app->rolls()->clear();
            env->app->nav()->clearRef();
            settle();
        };
        // Looked up at each use because shootHeroScreen opens the screen anew in each look and an
        // older pointer would be left dangling.
        auto vmodel = [] { return findObject<vm::ui::CombatViewModel>(env->window->contentItem()); };
        auto patch = [&](vm::Json p) { state.patchState(id.toStdString(), p); };
        const std::vector<State> states = {
            {"combat-bloodied", false, [&] { patch({{"hp", 2}, {"tempHp", 3}}); }, restore},
            {"combat-dying", false, [&] { patch({{"hp", 0}, {"deathSaves", {{"successes", 1}, {"failures", 2}}}}); }, restore},
            {"combat-concentration", false,
             [&] {
                 // Concentration is set first, since damage asks for a check just when there is a
                 // spell to lose. The check stays open for the picture and is rolled on leaving.
                 patch({{"concentration", "bless"}});
                 vmodel()->damage("14");
             },
             [&] {
                 vmodel()->rollConcentration();  // settles the check the state left waiting
                 restore();
             }},
            {"combat-critical", false,
             [&] {
                 // The dice come out in the order given, as value and number of sides: 20 on a d20
                 // makes the attack critical, and the other four are there for the damage. The
                 // attack must therefore be rolled before the damage.
                 env->app->setRandomSource(scripted({face(20, 20), face(7, 8), face(5, 8), face(3, 4), face(2, 4)}));
                 vmodel()->rollAttack(vmodel()->attacks()->get(0).value("key").toString());
                 vmodel()->rollDamage(vmodel()->attacks()->get(0).value("key").toString(), false);
                 env->app->rolls()->setOpen(true);
                 // Takes the script away, so the states after this one do not draw from what is
                 // left of it.
                 env->app->setRandomSource({});
             },
             restore},
            {"combat-spell", true, [&] { vmodel()->openSpell(vmodel()->actions()->get(1).value("spellId").toString()); },
             [&] {
                 vmodel()->closeSpell();
                 restore();
             }},
            {"combat-reference", true, [&] { env->app->nav()->openRef("condition", "poisoned"); }, restore},
            {"combat-lower", false, [&] { scrollPage(0.5); }, [&] { scrollPage(0); }},
            {"combat-actions", false, [&] { scrollPage(1); }, [&] { scrollPage(0); }},
            {"combat-reference-spell", true, [&] { env->app->nav()->openRef("spell", "charm-person"); }, restore},
            {"combat-prep", false, [&] { env->app->display()->setDensity("prep"); },
             [&] { env->app->display()->setDensity("table"); }},
            {"combat-fight", false,
             [&] {
                 // Round, turn, effects, belt and conditions are set in one patch. The settle
                 // before scrolling matters: the heading with the round number is not on the sheet
                 // until it has followed the change, and scrollToText fails without it.
                 patch({{"battle", {{"round", 2}, {"turn", "enemy"}}},
                        {"effects", {{{"name", "Тьма"}, {"rounds", 3}}, {{"name", "Спешка"}, {"rounds", 0}}}},
                        {"quickSlots", {"potion-of-healing", "", "dagger"}},
                        {"conditions", {"poisoned", "prone"}}});
                 settle();
                 scrollToText(QString::fromUtf8("Бой · раунд 2"));
             },
             [&] {
                 scrollPage(0);
                 restore();
             }},
            {"combat-fight-edit", false,
             [&] {
                 patch({{"battle", {{"round", 1}, {"turn", "mine"}}}, {"quickSlots", {"potion-of-healing", ""}},
                        {"conditions", {"poisoned"}}});
                 // Slot 1 is the empty one in the belt just patched in, so the picker is shown for
                 // a slot waiting to be filled.
                 vmodel()->belt()->togglePicker(1);
                 vmodel()->conditions()->setEditing(true);
                 settle();
                 scrollToText(QString::fromUtf8("Быстрый доступ"));
             },
             [&] {
                 // The picker and the editing mode live in the view-model, so putting the hero
                 // back does not close them.
                 vmodel()->belt()->closePicker();
                 vmodel()->conditions()->setEditing(false);
                 scrollPage(0);
                 restore();
             }},
            {"combat-conditions", false,
             [&] {
                 patch({{"conditions", {"poisoned", "frightened", "exhaustion"}}, {"exhaustion", 2}});
                 vmodel()->conditions()->setEditing(true);
                 settle();
                 scrollToText(QString::fromUtf8("Состояния"));
             },
             [&] {
                 // Editing is a state of the view-model, not of the hero, and has to be switched
                 // off before the hero is restored.
                 vmodel()->conditions()->setEditing(false);
                 scrollPage(0);
                 restore();
             }},
            {"combat-reference-creature", true, [&] { env->app->nav()->openRef("creature", "imp"); }, restore},
        };
        // The states capture local variables of this loop by reference, so they must be used
        // inside the same round.
        shootHeroScreen(id, "combat", states, [&] { return vmodel() != nullptr; });
    }
}

TEST(Smoke, CompanionsScreen) {
    for (const char* heroName : {"corvus", "brynn"}) {
        const QString id = QString::fromLatin1(heroName);
        vm::AppState& state = *env->app->state();
        const vm::Character saved = *state.find(id.toStdString());
        auto restore = [&] {
            state.upsert(saved);
            settle();
        };
        auto vmodel = [] { return findObject<vm::ui::CompanionsViewModel>(env->window->contentItem()); };
        const std::vector<State> states = {
            {"companions", false, [] {}, [] {}},
            {"companions-picker", false,
             [&] {
                 vmodel()->setPickerOpen(true);
                 vmodel()->setSearch(QString::fromUtf8("вол"));
             },
             [&] { vmodel()->setPickerOpen(false); }},
            {"companions-wolf", false,
             [&] {
                 // The new companion comes last in the list. The calls after it take the row's own
                 // "index" value, not its position in the model, so that is read from the row.
                 vmodel()->add("dire-wolf");
                 settle();
                 const int last = vmodel()->companions()->get(vmodel()->companions()->count() - 1).value("index").toInt();
                 vmodel()->setName(last, QString::fromUtf8("Серый"));
                 vmodel()->setSummoned(last, true);
                 vmodel()->stepHp(last, -5);
                 // toggleEditing flips the state, so it is called just when the companion is not
                 // being edited already; otherwise it would close the form.
                 if (!vmodel()->companions()->get(vmodel()->companions()->count() - 1).value("editing").toBool())
                     vmodel()->toggleEditing(last);
                 settle();
                 scrollPage(1);
             },
             [&] {
                 scrollPage(0);
                 // Removes the wolf again by writing the saved hero back, so each look starts with
                 // the same companions.
                 restore();
             }},
        };
        shootHeroScreen(id, "companions", states, [&] { return vmodel() != nullptr; });
    }
}

TEST(Smoke, SpellbookScreen) {
    for (const char* heroName : {"thorn", "corvus", "vex"}) {
        const QString id = QString::fromLatin1(heroName);
        auto vmodel = [] { return findObject<vm::ui::SpellbookViewModel>(env->window->contentItem()); };
        const std::vector<State> states = {
            {"spellbook", false, [] {}, [] {}},
            {"spellbook-edit", false,
             [&] {
                 // Edit mode and the selection are both undone on leaving, because the same screen
                 // is used for the states after this one.
                 vmodel()->setEditMode(true);
                 vmodel()->setSelected(QStringLiteral("moonbeam"));
             },
             [&] {
                 vmodel()->setEditMode(false);
                 vmodel()->setSelected(QString());
             }},
            {"spellbook-search", false,
             [&] {
                 vmodel()->setScope(QStringLiteral("all"));
                 vmodel()->setSearch(QString::fromUtf8("огн"));
                 // A toggle: the same call on leaving switches the school off again. If one of the
                 // two were removed, the filter would be left on for the next state.
                 vmodel()->toggleSchool(QStringLiteral("evocation"));
                 vmodel()->setSelected(QStringLiteral("fireball"));
                 settle();
                 scrollPage(0.6);
             },
             [&] {
                 vmodel()->toggleSchool(QStringLiteral("evocation"));
                 vmodel()->setSearch(QString());
                 vmodel()->setScope(QStringLiteral("mine"));
                 vmodel()->setSelected(QString());
                 scrollPage(0);
             }},
            {"spellbook-detail", true, [&] { vmodel()->open(QStringLiteral("fireball")); }, [&] { vmodel()->close(); }},
        };
        shootHeroScreen(id, "spellbook", states, [&] { return vmodel() != nullptr; });
    }
}

TEST(Smoke, KnowledgeScreen) {
    auto vmodel = [] { return findObject<vm::ui::KnowledgeViewModel>(env->window->contentItem()); };
    const std::vector<State> states = {
        {"knowledge", false, [] {}, [] {}},
        {"knowledge-selected", false, [&] { vmodel()->setSelected(QStringLiteral("acolyte")); },
         [&] { vmodel()->setSelected(QStringLiteral("acolyte")); }},
        {"knowledge-spells", false,
         [&] {
             // The type is chosen first because the chips, written as group and value, belong to
             // the type on show.
             vmodel()->setType(QStringLiteral("spells"));
             vmodel()->toggleChip(QStringLiteral("circle:3"));
             vmodel()->toggleChip(QStringLiteral("school:evocation"));
             vmodel()->setSelected(QStringLiteral("fireball"));
         },
         [&] { vmodel()->setType(QStringLiteral("backgrounds")); }},
        {"knowledge-classes", false,
         [&] {
             vmodel()->setType(QStringLiteral("classes"));
             vmodel()->setSelected(QStringLiteral("warlock"));
         },
         [&] { vmodel()->setType(QStringLiteral("backgrounds")); }},
        {"knowledge-creatures", false, [&] { vmodel()->setType(QStringLiteral("creatures")); },
         [&] { vmodel()->setType(QStringLiteral("backgrounds")); }},
        {"knowledge-items", false,
         [&] {
             vmodel()->setType(QStringLiteral("items"));
             vmodel()->setSource(QStringLiteral("home"));
             // Takes whatever comes first once the filters are set, so the test does not depend on
             // the id of a homebrew item.
             vmodel()->setSelected(vmodel()->entries()->get(0).value("entryId").toString());
         },
         [&] {
             // Puts the source filter back by hand; the states after this one, and the next look,
             // share the view-model.
             vmodel()->setSource(QStringLiteral("all"));
             vmodel()->setType(QStringLiteral("backgrounds"));
         }},
    };
    shootHeroScreen(QStringLiteral("corvus"), "knowledge", states, [&] { return vmodel() != nullptr; });
}

// True when a visible item shows exactly `text`.
bool showsText(const QString& text) {
    bool found = false;
    // A hidden item ends its branch. Being scrolled out of sight does not count as hidden here, so
    // a match means that the item exists and is visible, not that it lies within the window.
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        if (found || !item->isVisible()) return;
        if (item->property("text").toString() == text) found = true;
        for (QQuickItem* c : item->childItems()) walk(c);
    };
    walk(env->window->contentItem());
    return found;
}

// Full stat blocks (defences, senses, languages, reactions, legendary actions) on the
// reference sheet and in the knowledge base, in a window tall enough to hold them
// whole, at the narrowest and the widest width.
TEST(Smoke, CreatureStatBlocks) {
    struct Creature {
        const char* id;
        const char* name;
        // Must be the item's complete text, because showsText compares for equality.
        const char* mustShow;  // a line only the new fields give
    };
    const Creature creatures[] = {{"pit-fiend", "Исчадие преисподней", "Иммунитет к урону"},
                                  {"adult-red-dragon", "Взрослый красный дракон", "Легендарные действия"},
                                  {"swarm-of-bats", "Стая летучих мышей", "Иммунитет к состояниям"}};
    auto kb = [] { return findObject<vm::ui::KnowledgeViewModel>(env->window->contentItem()); };
    const QString hero = QStringLiteral("corvus");
    for (const char* theme : kThemes) {
        setTheme(theme);
        for (int width : {420, 1200}) {
            // Resizes directly because setWidth would put the height back to 840. With 2600 the
            // whole block fits, and the pictures need no scrolling.
            env->window->resize(width, 2600);
            settle();
            env->app->session()->openHero(hero);
            env->app->nav()->navigate(QStringLiteral("combat"));
            settle();
            for (const Creature& c : creatures) {
                env->app->nav()->openRef(QStringLiteral("creature"), QString::fromLatin1(c.id));
                // Gives the sheet time to open and fill before it is searched; the shorter wait
                // after clearRef lets it close before the next creature opens it again.
                settle(400);
                shot(env->window, QStringLiteral("statblock-") + QString::fromLatin1(c.id), hero, true);
                EXPECT_TRUE(showsText(QString::fromUtf8(c.mustShow))) << c.id << " " << theme << " " << width;
                env->app->nav()->clearRef();
                settle(250);
            }
            env->app->nav()->navigate(QStringLiteral("knowledge"));
            settle();
            ASSERT_TRUE(kb());
            kb()->setType(QStringLiteral("creatures"));
            for (const Creature& c : creatures) {
                // The search narrows the list to the wanted creature before it is selected.
                kb()->setSearch(QString::fromUtf8(c.name));
                kb()->setSelected(QString::fromLatin1(c.id));
                settle(400);
                shot(env->window, QStringLiteral("kb-statblock-") + QString::fromLatin1(c.id), hero);
                EXPECT_TRUE(showsText(QString::fromUtf8(c.mustShow))) << c.id << " " << theme << " " << width;
            }
            // Search and type are put back, so the next width starts from the same list.
            kb()->setSearch(QString());
            kb()->setType(QStringLiteral("backgrounds"));
            expectNoWarnings(std::string("stat blocks ") + theme + " " + std::to_string(width));
        }
    }
    env->app->session()->backToHub();
    // Brings the height back to 840 for the tests that follow.
    setWidth(env->window, 1200);
}

TEST(Smoke, JournalScreen) {
    vm::AppState& state = *env->app->state();
    // A copy of the stored hero; writing it back removes the notes that a round adds.
    const vm::Character saved = *state.find("sera");
    auto vmodel = [] { return findObject<vm::ui::JournalViewModel>(env->window->contentItem()); };
    auto restore = [&] {
        state.upsert(saved);
        settle();
    };
    const std::vector<State> states = {
        {"journal", false, [] {}, [] {}},
        {"journal-notes", false,
         [&] {
             // The notes are left in place on purpose: the state after this one opens the first of
             // them, and it is that state which restores the hero. The two cannot be swapped or
             // used apart.
             for (const char* title : {"Сессия 4 — Мост через Ржавую", "Сессия 5 — Логово гоблинов"}) {
                 vmodel()->newEntry();
                 vmodel()->setTitle(QString::fromUtf8(title));
                 vmodel()->setText(QString::fromUtf8("Встретили торговца Мирна у брода; он обещал карту старых шахт, если мы "
                                                     "вернём его мула. Гоблины держат пленных в пещере за водопадом."));
                 vmodel()->save();
             }
         },
         [] {}},
        {"journal-editor", false, [&] { vmodel()->open(vmodel()->entries()->get(0).value("entryId").toString()); },
         [&] {
             // The editor is closed first, because restoring the hero takes away the note it
             // shows.
             vmodel()->back();
             restore();
         }},
    };
    shootHeroScreen(QStringLiteral("sera"), "journal", states, [&] { return vmodel() != nullptr; });
}

TEST(Smoke, InventoryScreen) {
    for (const char* heroName : {"corvus", "vex"}) {
        auto vmodel = [] { return findObject<vm::ui::InventoryViewModel>(env->window->contentItem()); };
        const std::vector<State> states = {
            {"inventory", false, [] {}, [] {}},
            {"inventory-add", false,
             [&] {
                 vmodel()->setAddOpen(true);
                 vmodel()->setSearch(QString::fromUtf8("меч"));
                 settle();
                 scrollPage(1);
             },
             [&] {
                 vmodel()->setAddOpen(false);
                 scrollPage(0);
             }},
        };
        shootHeroScreen(QString::fromLatin1(heroName), "inventory", states, [&] { return vmodel() != nullptr; });
    }
}

TEST(Smoke, HeroScreen) {
    // The page's own flag that opens the level-up window.
    std::function<void(QQuickItem*, bool)> setOn = [&](QQuickItem* item, bool open) {
        // Sets the flag on each item that declares it. The isValid test is needed because
        // setProperty on an item without the property would quietly add a dynamic one.
        if (item->property("levelOpen").isValid()) item->setProperty("levelOpen", open);
        for (QQuickItem* child : item->childItems()) setOn(child, open);
    };
    auto setLevelOpen = [&](bool open) { setOn(env->window->contentItem(), open); };
    for (const char* heroName : {"corvus", "brynn"}) {
        auto vmodel = [] { return findObject<vm::ui::HeroViewModel>(env->window->contentItem()); };
        const std::vector<State> states = {
            {"hero", false, [] {}, [] {}},
            {"hero-levelup", true, [&] { setLevelOpen(true); settle(300); }, [&] { setLevelOpen(false); settle(300); }},
            {"hero-middle", false, [] { scrollPage(0.45); }, [] { scrollPage(0); }},
            {"hero-lower", false, [] { scrollPage(1); }, [] { scrollPage(0); }},
            {"hero-feats", false,
             [&] {
                 vmodel()->setFeatsOpen(true);
                 settle();
                 // The list of feats has to be unfolded and laid out before the feat can be found
                 // as shown text.
                 scrollToText(QString::fromUtf8("Борец"));
             },
             [&] {
                 vmodel()->setFeatsOpen(false);
                 scrollPage(0);
             }},
        };
        shootHeroScreen(QString::fromLatin1(heroName), "hero", states, [&] { return vmodel() != nullptr; });
    }
}

TEST(Smoke, MenusPaletteAndHelp) {
    using N = vm::ui::Navigation;
    // Makes a state that opens one overlay and closes the same one. The overlay is captured by
    // value, since the lambdas run after this function has returned.
    auto overlay = [](const char* name, N::Overlay o) {
        return State{name, true, [o] { env->app->nav()->open(o); }, [o] { env->app->nav()->close(o); }};
    };
    // Types into a palette that is already open. Leaving presses Backspace five times, enough for
    // "герой"; for the shorter "щщщ" the extra presses meet an empty field.
    auto query = [](const char* name, const char* text) {
        return State{name, false, [text] { typeText(QString::fromUtf8(text)); },
                     [] { for (int i = 0; i < 5; ++i) QTest::keyClick(env->window, Qt::Key_Backspace); }};
    };
    // The order carries the test: the palette has no way back of its own, the two queries need it
    // open, and the help state closes it before opening the help.
    shootStates({overlay("menu", N::Menu), overlay("switcher", N::Switcher),
                 State{"palette", true, [] { env->app->nav()->open(N::Palette); }, {}},
                 query("palette-filtered", "герой"), query("palette-empty", "щщщ"),
                 State{"help", true, [] {
                           env->app->nav()->close(N::Palette);
                           env->app->nav()->open(N::Help);
                       }, [] { env->app->nav()->close(N::Help); }}});
}

TEST(Smoke, DensityPlacesAndModes) {
    // The first state also has no way back, since the second sets the control to another place.
    // The last one returns both density and place, so the next hero starts from the bar.
    shootStates({{"topbar-density", false, [] { env->app->display()->setDensityControl("topbar"); }, {}},
                 {"menu-density", true, [] {
                      env->app->display()->setDensityControl("menu");
                      env->app->nav()->open(vm::ui::Navigation::Menu);
                  }, [] { env->app->nav()->close(vm::ui::Navigation::Menu); }},
                 {"prep", false, [] { env->app->display()->setDensity("prep"); }, [] {
                      env->app->display()->setDensity("table");
                      env->app->display()->setDensityControl("bar");
                  }}});
}

TEST(Smoke, Licence) {
    forEachLook("licence", [](const std::string&) {
        // Opened and closed inside each look, so a resize or a change of theme happens with the
        // window closed.
        env->app->nav()->setLicenseOpen(true);
        shot(env->window, "license", "none", true);
        env->app->nav()->setLicenseOpen(false);
    });
}

// ---- popups under resizing ----

// Whether the item and its ancestors are shown.
bool shownItem(QQuickItem* item) {
    // isVisible already covers hidden ancestors, but an item under a fully transparent one still
    // counts as visible, hence the opacity test on the way up. An item without an area is not
    // shown either.
    for (QQuickItem* p = item; p; p = p->parentItem())
        if (!p->isVisible() || p->opacity() <= 0) return false;
    return item->width() > 0 && item->height() > 0;
}

std::string accessibleName(QQuickItem* item) {
    // The attached Accessible object is a QObject child of its item, and its class is private to
    // Qt, so it is found by class name. An item without one gives an empty name.
    for (QObject* c : item->children())
        if (c->inherits("QQuickAccessibleAttached")) return c->property("name").toString().toStdString();
    return {};
}

int accessibleRole(QQuickItem* item) {
    for (QObject* c : item->children())
        if (c->inherits("QQuickAccessibleAttached")) return c->property("role").toInt();
    // No accessible object; shownNamed takes a negative role to mean any role.
    return -1;
}

// The last shown item (in tree order) whose accessible name is `name` (and role,
// when given), popups included (they sit under the window's overlay, after the page).
QQuickItem* shownNamed(const std::string& name, int role = -1) {
    QQuickItem* found = nullptr;
    // The walk goes on after a match, so the last one wins. That is how a button in a popup is
    // preferred to one with the same name on the page below. Names are compared exactly, capitals
    // included, which is why both "Закрыть" and "закрыть" appear in the cases.
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* i) {
        if (!i->isVisible()) return;
        if (accessibleName(i) == name && (role < 0 || accessibleRole(i) == role) && shownItem(i)) found = i;
        for (QQuickItem* c : i->childItems()) walk(c);
    };
    walk(env->window->contentItem());
    return found;
}

void clickAt(QPointF scene) {
    // Scene coordinates are the window's own, so the point needs rounding but no mapping. The
    // click goes to whatever lies on top there.
    QTest::mouseClick(env->window, Qt::LeftButton, Qt::NoModifier, scene.toPoint());
    settle();
}

void clickNamed(const std::string& name, int role = -1) {
    // When the control is missing the helper fails and returns without clicking; the caller goes
    // on and normally fails at its next check.
    QQuickItem* item = shownNamed(name, role);
    ASSERT_TRUE(item) << "no shown control named " << name;
    vm::ui::ensureFocusVisible(item);  // scrolled into view first, as a player would
    settle();
    // Mapped after the scrolling, because the item has moved by then.
    clickAt(item->mapToScene(QPointF(item->width() / 2, item->height() / 2)));
}

// Popups open now (their items are shown children of the window's overlay).
int openPopups() {
    int n = 0;
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* i) {
        // A popup stays visible until its closing animation ends, so callers wait before they
        // expect 0. Popup items have a private class and are recognised by its name.
        if (i->inherits("QQuickPopupItem") && i->isVisible()) ++n;
        for (QQuickItem* c : i->childItems()) walk(c);
    };
    walk(env->window->contentItem());
    return n;
}

// Sets a property of the first shown item that declares it (a screen's own state,
// such as the hero page's `levelOpen`).
void setItemProperty(const char* name, const QVariant& value) {
    QQuickItem* found = nullptr;
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* i) {
        if (found || !i->isVisible()) return;
        // Asks for a declared property, so the walk passes over items that would accept the name
        // as a dynamic one. Unlike the hero screen's own helper, this one sets the first match and
        // stops.
        if (i->metaObject()->indexOfProperty(name) >= 0) found = i;
        for (QQuickItem* c : i->childItems()) walk(c);
    };
    walk(env->window->contentItem());
    ASSERT_TRUE(found) << "no shown item has " << name;
    found->setProperty(name, value);
    settle();
}

// One popup of the resize test. `open` is run anew for each way of closing, start width and theme,
// so it must work from whatever the previous round left behind.
struct PopupCase {
    std::string name;
    std::function<void()> open;
    // The ways it closes: "Escape", "backdrop" (a press outside it) or the
    // accessible name of the control inside it that closes it.
    std::vector<std::string> closers;
};

// The wait covers the change of screen, so a case can look for controls or view-models straight
// after it.
void openScreen(const char* hero, const char* screen) {
    env->app->session()->openHero(QString::fromLatin1(hero));
    env->app->nav()->navigate(QString::fromLatin1(screen));
    settle(250);
}

// Every popup, dialog, overlay and menu: opened, closed by each of its ways, then
// the window resized across every breakpoint. A popup closed but still alive must
// not keep anything the resize reads after it is gone (this crashed the program).
TEST(Popups, ClosedByEachWayThenResizedAcrossEveryBreakpoint) {
    // The closers name real controls, so a changed label in the program has to be changed here
    // too. Some names, such as "КД 16" or "настройки", belong to the control that opened the
    // popup, or to one on the page: pressing it closes the popup again.
    const std::vector<PopupCase> cases = {
        {"settings menu", [] { openScreen("corvus", "combat"); env->app->nav()->setMenuOpen(true); },
         {"Escape", "настройки", "backdrop"}},
        {"hero switcher", [] { openScreen("corvus", "combat"); env->app->nav()->setSwitcherOpen(true); },
         {"Escape", "сменить героя", "backdrop"}},
        {"command palette", [] { openScreen("corvus", "combat"); env->app->nav()->setPaletteOpen(true); },
         {"Escape", "backdrop"}},
        {"help", [] { openScreen("corvus", "combat"); env->app->nav()->setHelpOpen(true); },
         {"Escape", "закрыть", "backdrop"}},
        {"licence", [] { env->app->session()->backToHub(); settle(); env->app->nav()->setLicenseOpen(true); },
         {"Escape", "закрыть", "backdrop"}},
        {"spell card on the combat sheet", [] { openScreen("corvus", "combat"); clickNamed("Мистический заряд"); },
         {"Escape", "Закрыть", "backdrop"}},
        {"spell detail in the spellbook", [] {
             openScreen("thorn", "spellbook");
             findObject<vm::ui::SpellbookViewModel>(env->window->contentItem())->open("moonbeam");
             settle();
         },
         {"Escape", "Закрыть", "backdrop"}},
        {"reference sheet: a spell", [] { openScreen("corvus", "combat"); env->app->nav()->openRef("spell", "fireball"); },
         {"Escape", "Закрыть", "backdrop"}},
        {"reference sheet: a creature", [] { openScreen("corvus", "combat"); env->app->nav()->openRef("creature", "imp"); },
         {"Escape", "закрыть", "backdrop"}},
        {"level-up window", [] { openScreen("thorn", "hero"); setItemProperty("levelOpen", true); },
         {"Escape", "Готово", "backdrop"}},
        {"a select's options", [] { openScreen("thorn", "hero"); clickNamed("Круг земли: Заклинания круга", QAccessible::ComboBox); },
         {"Escape", "backdrop"}},
        {"a value's sources", [] { openScreen("corvus", "combat"); clickNamed("КД 16"); },
         {"Escape", "КД 16", "backdrop"}},
        {"journal: delete a note", [] {
             openScreen("corvus", "journal");
             auto* j = findObject<vm::ui::JournalViewModel>(env->window->contentItem());
             // Each round writes one more note and opens the first of the list, so the delete
             // question always has a note to ask about. The answer is "Отмена" or a dismissal, so
             // none is deleted.
             j->newEntry();
             j->setTitle(QStringLiteral("Заметка"));
             j->save();
             j->open(j->entries()->rows().front().value("entryId").toString());
             settle();
             setItemProperty("confirming", true);
         },
         {"Escape", "Отмена", "backdrop"}},
        {"knowledge base: delete a record", [] {
             // Static, so the id outlives the call: the first round stores the spell and the later
             // ones reuse it instead of filling the library with copies. The editor here has no
             // screen; it works on the app alone.
             static QString id;  // one homebrew record for every round
             if (id.isEmpty()) {
                 vm::ui::EditorViewModel e(env->app.get(), nullptr);
                 e.setKind("spell");
                 e.set("name", QString::fromUtf8("Шёпот болот"));
                 e.toggle("classes", "wizard");
                 ASSERT_TRUE(e.save());
                 id = e.savedId();
             }
             openScreen("corvus", "knowledge");
             setItemProperty("confirmId", id);
         },
         {"Escape", "Отмена", "backdrop"}},
    };
    // Goes up through the widths and then straight back to the narrowest, so each breakpoint is
    // crossed both ways.
    const int breakpoints[] = {420, 960, 1080, 1200, 420};
    for (const char* theme : kThemes) {
        setTheme(theme);
        for (const PopupCase& c : cases)
            for (const std::string& way : c.closers) {
                const std::string at = c.name + " / " + way + " / " + theme;
                // Two start widths, because a popup opened in the narrow layout and one opened in
                // the wide layout meet the following resizes from different sides. From 1200 the
                // first resize is the big drop to 420.
                for (int start : {420, 1200}) {
                    setWidth(env->window, start);
                    c.open();
                    settle(250);
                    // Without this check a popup that never opened would pass as closed.
                    ASSERT_GT(openPopups(), 0) << at << ": did not open";
                    if (way == "Escape") {
                        press(Qt::Key_Escape);
                    } else if (way == "backdrop") {
                        // Three pixels in from the lower right corner, a spot the popups leave
                        // free at both start widths.
                        clickAt(QPointF(env->window->width() - 3, env->window->height() - 3));
                    } else {
                        clickNamed(way);
                    }
                    // Waits for the closing animation, since a popup that is still fading would be
                    // counted as open.
                    settle(300);
                    EXPECT_EQ(openPopups(), 0) << at << ": still open";
                    // The popup is closed but its objects may still be alive, so these resizes
                    // reach whatever still listens to the window. A failed binding shows up as a
                    // warning, checked below.
                    for (int w : breakpoints) setWidth(env->window, w);
                    settle(50);
                    expectNoWarnings(at);
                }
            }
    }
    // Leaves no reference sheet and no open hero for the tests that come after.
    env->app->nav()->clearRef();
    env->app->session()->backToHub();
    settle();
}

// A select opens where its options can be read: inside the window, showing all of
// them or at least five, even when its face sits at the bottom of the page.
TEST(Popups, SelectsOpenWhereTheirOptionsFit) {
    struct Case {
        // The accessible name of the select, by which it is found.
        std::string name;
        std::function<void()> open;  // shows the screen holding the select
    };
    // Brings a new wizard to the given step: 1 is the class, 2 the background, and 2 passes
    // through 1. It closes any open wizard first because the case before may have left one on
    // another step.
    auto wizardAt = [](int step) {
        env->app->nav()->setCreating(false);  // a fresh wizard every time
        env->app->session()->backToHub();
        settle();
        env->app->nav()->setCreating(true);
        settle(250);
        auto* w = findObject<vm::ui::WizardViewModel>(env->window->contentItem());
        ASSERT_TRUE(w);
        w->setName(QString::fromUtf8("Проба"));
        w->chooseRace("human");
        if (step >= 1) {
            w->next();
            w->chooseClass("fighter");
            w->setKitItem("1.0.0", "longsword");  // the kit's martial weapon
        }
        if (step >= 2) {
            w->next();
            w->chooseBackground("acolyte");
        }
        settle(250);
    };
    const std::vector<Case> cases = {
        {"Добавить класс", [&] { wizardAt(1); }},
        {"Воинское оружие", [&] { wizardAt(1); }},  // the class kit's pick
        {"Слабость", [&] { wizardAt(2); }},
        {"Идеал", [&] { wizardAt(2); }},
        {"Круг земли: Заклинания круга", [] {
             // The cases before this one leave the wizard open, and it has to go before the hero's
             // screen can be used.
             env->app->nav()->setCreating(false);
             openScreen("thorn", "hero");
         }},
    };
    for (int width : {420, 1000})
        for (const Case& c : cases) {
            const std::string at = c.name + " " + std::to_string(width);
            setWidth(env->window, width);
            c.open();
            // Starts at the page's top so that each select is scrolled into view from the same
            // side. originY is used because a list view's content need not begin at 0.
            if (QQuickItem* page = pageScroller()) page->setProperty("contentY", page->property("originY"));
            settle();
            // The role is needed because a label or an option may carry the same name as the
            // select.
            QQuickItem* face = shownNamed(c.name, QAccessible::ComboBox);
            ASSERT_TRUE(face) << at;
            vm::ui::ensureFocusVisible(face);  // below the fold: it comes to the bottom edge
            settle();
            // Pressed as the keyboard would: at the bottom edge the roll dock may lie over it.
            QMetaObject::invokeMethod(face, "clicked");
            settle(250);
            QQuickItem* popup = nullptr;
            std::function<void(QQuickItem*)> findPopup = [&](QQuickItem* i) {
                if (i->inherits("QQuickPopupItem") && i->isVisible()) popup = i;
                for (QQuickItem* ch : i->childItems()) findPopup(ch);
            };
            findPopup(env->window->contentItem());
            ASSERT_TRUE(popup) << at << ": no options shown";
            // Mapped into the scene, so the two checks compare the popup's edges with the window's
            // own height whatever its parent is.
            const QRectF r = popup->mapRectToScene(QRectF(0, 0, popup->width(), popup->height()));
            EXPECT_GE(r.top(), 0) << at;
            EXPECT_LE(r.bottom(), env->window->height()) << at;
            QQuickItem* list = nullptr;
            std::function<void(QQuickItem*)> findList = [&](QQuickItem* i) {
                if (!list && i->inherits("QQuickListView")) list = i;
                for (QQuickItem* ch : i->childItems()) findList(ch);
            };
            findList(popup);
            ASSERT_TRUE(list) << at;
            const int options = list->property("count").toInt();
            int whole = 0;
            // Counts the options that lie wholly inside the list's view. Rows are children of the
            // list's content item, so they are mapped into the list to take its scrolling into
            // account. Half a pixel of slack absorbs rounding in the layout.
            for (QQuickItem* row : list->property("contentItem").value<QQuickItem*>()->childItems()) {
                if (!row->isVisible()) continue;
                const QRectF rr = row->mapRectToItem(list, QRectF(0, 0, row->width(), row->height()));
                if (rr.top() >= -0.5 && rr.bottom() <= list->height() + 0.5) ++whole;
            }
            // With 3 options all 3 must be readable; with 12, five are enough and the rest may be
            // scrolled to.
            EXPECT_GE(whole, std::min(options, 5)) << at << ": " << whole << " of " << options << " options can be read";
            press(Qt::Key_Escape);
            settle(250);
            EXPECT_EQ(openPopups(), 0) << at;
            expectNoWarnings(at);
        }
    // The last case at each width closes the wizard already; this also covers a change in the
    // order of the cases.
    env->app->nav()->setCreating(false);
    env->app->session()->backToHub();
    settle();
}

TEST(Keys, CtrlKByRussianLayoutQuestionMarkAndEscapeOrder) {
    setWidth(env->window, 1200);
    env->app->session()->openHero("thorn");
    settle();
    // Ctrl with the K key under the Russian layout: the key code is "Л".
    press(0x041B, Qt::ControlModifier, QStringLiteral("л"));
    ASSERT_TRUE(env->app->nav()->paletteOpen());
    settle(250);
    QQuickItem* focus = env->window->activeFocusItem();
    // The focus moves once the palette has opened, hence the wait before it is read. The pointer
    // is used again below to see what was typed into the field.
    ASSERT_TRUE(focus);
    EXPECT_TRUE(focus->inherits("QQuickTextInput")) << "the search field takes the focus";

    // "?" typed into the search field is text, not the help shortcut.
    QTest::keyClick(env->window, '?', Qt::ShiftModifier);
    settle();
    EXPECT_FALSE(env->app->nav()->helpOpen());
    // Proves that the key reached the field, so the help did not stay shut merely because the
    // press was lost.
    EXPECT_EQ(focus->property("text").toString(), "?");

    // Tab never leaves the palette.
    for (int i = 0; i < 6; ++i) {
        // Each round goes one stop forward and one back and checks both landings. `inside` gives
        // false for a null item, so a lost focus fails as well.
        QTest::keyClick(env->window, Qt::Key_Tab);
        EXPECT_TRUE(inside(env->window->activeFocusItem(), "paletteContent")) << "tab " << i;
        QTest::keyClick(env->window, Qt::Key_Backtab);
        EXPECT_TRUE(inside(env->window->activeFocusItem(), "paletteContent")) << "backtab " << i;
    }

    // Ctrl+K again closes it; "?" outside a text field opens help; Escape closes
    // help before anything else.
    press(Qt::Key_K, Qt::ControlModifier);
    EXPECT_FALSE(env->app->nav()->paletteOpen());
    settle(250);
    // Key code and text are both given, as a real keyboard would send them. The palette was closed
    // above, so no text field takes the character.
    press(Qt::Key_Question, Qt::ShiftModifier, QStringLiteral("?"));
    EXPECT_TRUE(env->app->nav()->helpOpen());
    // Puts a second layer under the help. The first Escape must close the help alone and the
    // second one the menu, which is why both flags are checked after the first press.
    env->app->nav()->setMenuOpen(true);
    press(Qt::Key_Escape);
    EXPECT_FALSE(env->app->nav()->helpOpen());
    EXPECT_TRUE(env->app->nav()->menuOpen());
    press(Qt::Key_Escape);
    EXPECT_FALSE(env->app->nav()->menuOpen());
    settle(250);
    expectNoWarnings("keys");
}

TEST(Keys, PaletteArrowsEnterAndHeroCommands) {
    env->app->session()->openHero("thorn");
    // Starts away from combat, so that the later check of the destination shows that choosing a
    // hero really changed the screen.
    env->app->nav()->navigate("hero");
    settle();
    press(Qt::Key_K, Qt::ControlModifier, QStringLiteral("k"));
    ASSERT_TRUE(env->app->nav()->paletteOpen());
    settle(250);
    for (const auto& c : env->app->palette()->commands()) EXPECT_NE(c.id, "hero:thorn") << "the open hero is not listed";
    // One letter off a real name. The count of 0 shows that the filter narrows the list, and the
    // four Backspaces below remove exactly these four letters.
    typeText(QStringLiteral("вект"));  // no match
    settle();
    EXPECT_EQ(env->app->palette()->count(), 0);
    for (int i = 0; i < 4; ++i) QTest::keyClick(env->window, Qt::Key_Backspace);
    typeText(QStringLiteral("векс"));
    settle();
    // Enter runs the selected command, the hero found by "векс": the palette closes, the hero
    // changes and the screen becomes combat.
    QTest::keyClick(env->window, Qt::Key_Return);
    settle();
    EXPECT_FALSE(env->app->nav()->paletteOpen());
    EXPECT_EQ(env->app->session()->heroId(), "vex");
    EXPECT_EQ(env->app->nav()->destination(), "combat");

    // Down moves the selection, stopping at the end: from "Бой" two steps down is "Инвентарь".
    press(Qt::Key_K, Qt::ControlModifier);
    settle(250);
    // The word narrows the list to the sections, so the number of steps down does not depend on
    // how many heroes or other commands there are.
    typeText(QStringLiteral("раздел"));
    for (int i = 0; i < 2; ++i) QTest::keyClick(env->window, Qt::Key_Down);
    QTest::keyClick(env->window, Qt::Key_Return);
    settle(250);
    EXPECT_EQ(env->app->nav()->destination(), "inventory");
    expectNoWarnings("palette");
}

// Why a focused item cannot be seen: outside a scrolling ancestor's viewport or the
// window; empty when it is shown whole (or, taller than the viewport, from its top).
std::string outOfView(QQuickItem* item) {
    const QRectF own(0, 0, item->width(), item->height());
    // Checks each scrolling ancestor, not just the nearest, since an item can be in view in an
    // inner list that is itself scrolled away.
    for (QQuickItem* p = item->parentItem(); p; p = p->parentItem()) {
        if (!p->inherits("QQuickFlickable")) continue;
        // Mapped into the scroller itself, not its content, so the current scroll position is
        // included. With a view of 840, an item 40 high at 820 ends at 860 and is reported; one
        // 900 high passes as long as its top is in view. One pixel of slack allows for rounding.
        const QRectF r = item->mapRectToItem(p, own);
        if (r.top() < -1 || (r.bottom() > p->height() + 1 && r.height() <= p->height()))
            return "at y " + std::to_string(int(r.top())) + " of a " + std::to_string(int(p->height())) + " px view";
    }
    // The same rule against the window, for items that no scroller holds.
    const QRectF w = item->mapRectToScene(own);
    if (w.top() < -1 || (w.bottom() > env->window->height() + 1 && w.height() <= env->window->height())) return "outside the window at y " + std::to_string(int(w.top())) + ".." + std::to_string(int(w.bottom()));
    return {};
}

std::string focusName(QQuickItem* item) {
    // Climbs to the nearest ancestor with a name, because the focus often sits on an inner item
    // whose control carries it. Without any name the class has to do for the message.
    for (QQuickItem* p = item; p; p = p->parentItem()) {
        for (QObject* c : p->children())
            if (c->inherits("QQuickAccessibleAttached") && !c->property("name").toString().isEmpty())
                return c->property("name").toString().toStdString();
    }
    return item->metaObject()->className();
}

// Every screen of a hero opens at its top, and Tab and Shift+Tab through all of its
// controls bring each focused one into view.
TEST(Keys, EveryScreenOpensAtItsTopAndTabKeepsTheFocusInView) {
    for (int width : {420, 1000}) {
        setWidth(env->window, width);
        for (const auto& row : vm::ui::screenTable()) {
            const std::string at = std::string(row.id) + " " + std::to_string(width);
            // Goes back to the hub before each screen, so the hero is opened anew and no screen is
            // judged by a scroll position left from the round before.
            env->app->session()->backToHub();
            settle();
            env->app->session()->openHero("corvus");
            env->app->nav()->navigate(QString::fromLatin1(row.id));
            settle(250);
            if (QQuickItem* page = pageScroller()) {
                // originY is the content's top; for list views it need not be 0. A screen without
                // a scroller has nothing to check.
                EXPECT_NEAR(page->property("contentY").toDouble(), page->property("originY").toDouble(), 1) << at << ": opens scrolled";
            }
            for (int key : {int(Qt::Key_Tab), int(Qt::Key_Backtab)}) {
                // Both directions start from the root item, so the first key press enters the
                // chain at one of its ends.
                env->window->contentItem()->forceActiveFocus();
                QQuickItem* first = nullptr;
                int stops = 0, unseen = 0;
                std::string firstUnseen;
                // The limit ends the loop if the focus keeps moving without coming back to the
                // first stop. Normally it ends earlier, when the focus is lost, returns to the
                // root or has gone round once.
                for (int i = 0; i < 200; ++i) {
                    QTest::keyClick(env->window, Qt::Key(key));
                    settle();
                    QQuickItem* f = env->window->activeFocusItem();
                    if (!f || f == env->window->contentItem()) break;
                    if (f == first) break;
                    if (!first) first = f;
                    ++stops;
                    const std::string why = outOfView(f);
                    // Counts each stop that cannot be seen but describes just the first: the
                    // counter is raised only when there is a reason, and it was 0 before the first
                    // one.
                    if (!why.empty() && unseen++ == 0) firstUnseen = focusName(f) + " " + why;
                }
                EXPECT_EQ(unseen, 0) << at << (key == Qt::Key_Tab ? " Tab" : " Shift+Tab") << ": " << unseen << " of "
                                     << stops << " stops out of view, first: " << firstUnseen;
            }
        }
    }
    env->app->session()->backToHub();
    settle();
    expectNoWarnings("tab focus");
}

// The palette opens on its first entry even when the pointer rests where a later
// row appears; moving the pointer then chooses the row under it.
TEST(Keys, PaletteStartsAtItsFirstEntryUnderARestingPointer) {
    setWidth(env->window, 1200);
    env->app->session()->openHero("thorn");
    env->app->nav()->navigate("hero");
    settle();
    press(Qt::Key_K, Qt::ControlModifier, QStringLiteral("k"));
    settle(250);
    QQuickItem* content = findItem(env->window->contentItem(), QStringLiteral("paletteContent"));
    if (!content) content = findItem(env->window->property("contentItem").value<QQuickItem*>(), QStringLiteral("paletteContent"));
    QQuickItem* listView = nullptr;
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* i) {
        if (!listView && i->inherits("QQuickListView")) listView = i;
        for (QQuickItem* c : i->childItems()) walk(c);
    };
    ASSERT_TRUE(content);
    // Takes the first list view inside the palette, then looks for the row among its delegates.
    walk(content);
    ASSERT_TRUE(listView);
    auto* rows = listView->property("contentItem").value<QQuickItem*>();
    QQuickItem* third = nullptr;
    // Delegates are not kept in row order, so the row is chosen by its "index" property. It counts
    // from 0, so index 3 is the fourth row, and the check for a selection of 3 below means the
    // same row.
    for (QQuickItem* r : rows->childItems())
        if (r->property("index").toInt() == 3) third = r;
    ASSERT_TRUE(third);
    // The point is taken while the palette is open and used after it has been closed and opened
    // again. This relies on the palette coming up at the same place, so the window must keep its
    // size throughout.
    const QPoint at = third->mapToScene(QPointF(third->width() / 2, third->height() / 2)).toPoint();
    press(Qt::Key_Escape);
    settle(250);
    ASSERT_FALSE(env->app->nav()->paletteOpen());

    // The pointer is in place before the palette opens, so the row appears under it without any
    // movement.
    QTest::mouseMove(env->window, at);
    settle();
    press(Qt::Key_K, Qt::ControlModifier, QStringLiteral("k"));
    settle(250);
    for (int i = 0; i < 3; ++i) {
        QTest::mouseMove(env->window, at);  // the window's own hover updates at rest
        settle(20);
    }
    EXPECT_EQ(env->app->palette()->selected(), 0) << "a resting pointer chooses nothing";
    // Six pixels down is still inside the same row, so the choice can come from the movement
    // alone.
    QTest::mouseMove(env->window, at + QPoint(0, 6));
    settle();
    EXPECT_EQ(env->app->palette()->selected(), 3) << "a moving pointer chooses its row";
    // Back to the old spot, so the palette is opened a second time over a resting pointer, now
    // after a row has been chosen by movement.
    QTest::mouseMove(env->window, at);
    press(Qt::Key_Escape);
    settle(250);
    QTest::mouseMove(env->window, at);
    press(Qt::Key_K, Qt::ControlModifier, QStringLiteral("k"));
    settle(250);
    QTest::keyClick(env->window, Qt::Key_Return);
    settle(250);
    EXPECT_EQ(env->app->nav()->destination(), "combat") << "Enter runs the first entry, «Бой»";
    // Parks the pointer in the corner, so it does not hover over a control in the tests that
    // follow.
    QTest::mouseMove(env->window, QPoint(2, 2));
    settle();
    expectNoWarnings("palette pointer");
}

TEST(Keys, SettingsMenuTrapsAndReturnsFocus) {
    env->app->session()->openHero("sera");
    settle();
    // Kept to compare by pointer: closing the menu must give the focus back to this very item, not
    // to some item like it.
    QQuickItem* before = env->window->activeFocusItem();
    env->app->nav()->setMenuOpen(true);
    settle(250);
    QQuickItem* first = env->window->activeFocusItem();
    ASSERT_TRUE(first);
    EXPECT_NE(first, before);
    // The menu's first control switches the theme and is labelled with the theme it leads to, so
    // the expected text is the opposite of the current one.
    EXPECT_EQ(first->property("label").toString(), env->app->display()->dark() ? "Светлая тема" : "Тёмная тема");
    press(Qt::Key_Escape);
    settle(250);
    EXPECT_FALSE(env->app->nav()->menuOpen());
    EXPECT_EQ(env->window->activeFocusItem(), before);
    expectNoWarnings("menu focus");
}

// Leaves two imported heroes in the store. shootStates asserts exactly five, so this test has to
// run after those that use it. GoogleTest runs suite by suite in the order in which each is first
// defined, which gives that order.
TEST(Hub, DuplicateRemoveAndImports) {
    vm::ui::HubViewModel hub(env->app.get());
    // Counts are compared with this number, so the test does not depend on how many heroes there
    // are.
    const int start = env->app->heroes()->count();
    env->app->session()->openHero("thorn");
    env->app->session()->duplicateHero();
    settle();
    QVariantMap copy = env->app->session()->hero();
    EXPECT_EQ(copy.value("name").toString(), "Торн (копия)");
    // Duplicating also opens the copy, so the removal below hits the copy and not the hero it was
    // made from. The id check makes sure of that first.
    EXPECT_NE(copy.value("id").toString(), "thorn");
    EXPECT_EQ(env->app->nav()->destination(), "combat");
    EXPECT_EQ(env->app->heroes()->count(), start + 1);

    env->app->session()->removeHero();
    settle();
    EXPECT_TRUE(env->app->session()->heroId().isEmpty()) << "removing the open hero shows the hub";
    EXPECT_EQ(env->app->heroes()->count(), start);

    // The same character file imported twice gives two heroes with different ids.
    const QString file = env->tmp.filePath("hero.velmora.json");
    {
        vm::Json j = vm::Json::parse(R"({"format":"velmora-character","version":1,"character":
            {"id":"x1","name":"Гостья","race":"human","classes":[{"ref":"fighter","level":2}],
             "abilities":{"str":14,"dex":12,"con":13,"int":10,"wis":10,"cha":8},"choices":{},"inventory":[],
             "state":{"hp":15,"conditions":[]},"schemaVersion":1}})");
        // The stream is a temporary that ends with the statement, so the file is written out and
        // closed before the import reads it.
        std::ofstream(file.toStdString()) << j.dump();
    }
    hub.importHeroFile(file);
    QString first = env->app->session()->heroId();
    env->app->session()->backToHub();
    hub.importHeroFile(file);
    QString second = env->app->session()->heroId();
    EXPECT_FALSE(first.isEmpty());
    // The file carries the id "x1" both times, so at least one of the heroes was given a new one.
    EXPECT_NE(first, second);
    EXPECT_TRUE(env->app->notices()->hubError().isEmpty()) << env->app->notices()->hubError().toStdString();
    env->app->session()->backToHub();

    const QString bad = env->tmp.filePath("bad.json");
    // The object is never closed, so parsing fails. The import must show an error and open no
    // hero.
    std::ofstream(bad.toStdString()) << "{\"format\":\"velmora-character\"";
    hub.importHeroFile(bad);
    EXPECT_FALSE(env->app->notices()->hubError().isEmpty());
    EXPECT_TRUE(env->app->session()->heroId().isEmpty());

    const QString pack = env->tmp.filePath("feats.json");
    std::ofstream(pack.toStdString())
        << R"({"format":"velmora-pack","version":1,"name":"Черты","templates":{"feats":[
              {"id":"f-a","name":"Первая","text":"а"},{"id":"f-b","name":"Вторая","text":"б"},{"id":"f-c","name":"Третья","text":"в"}]}})";
    hub.importPackFile(pack);
    EXPECT_EQ(env->app->notices()->hubNotice(), "Пак импортирован: 3 черты.");
    // The error of the broken file was still standing before this import, so an empty text here
    // also shows that a success clears it.
    EXPECT_TRUE(env->app->notices()->hubError().isEmpty()) << env->app->notices()->hubError().toStdString();
    settle();
    for (const char* theme : kThemes) {
        setTheme(theme);
        for (int w : kWidths) {
            setWidth(env->window, w);
            shot(env->window, "hub-after-import", "all");
        }
    }
    expectNoWarnings("hub actions");
}

// Every text the window shows for each item under root.
void collectTexts(QQuickItem* root, std::vector<QQuickItem*>& out) {
    // Takes each QQuickText below the root, hidden ones included. Input fields have other classes
    // and are not collected.
    if (root->inherits("QQuickText")) out.push_back(root);
    for (QQuickItem* child : root->childItems()) collectTexts(child, out);
}

// Names are the user's text: markup in them is shown as written and never loaded.
// Every hero, a homebrew race, an item in the pack, a journal entry and a companion
// name carry an image tag pointing at a local server, which must see no request.
TEST(Smoke, MarkupInEveryNameStaysText) {
    if (!env->app->loaded()) env->app->bootNow();  // when run alone
    settle();
    ASSERT_TRUE(env->app->loaded());
    QTcpServer server;
    // Without a port given, the system picks a free one, so the server must be listening before
    // the markup with its port is put together.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    int requests = 0;
    // Runs while settle handles events. A connection is counted as soon as it opens and is closed
    // without an answer.
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        ++requests;
        while (QTcpSocket* s = server.nextPendingConnection()) s->close();
    });
    const std::string markup =
        "<img src=\"http://127.0.0.1:" + std::to_string(server.serverPort()) + "/x.png\"><b>Жирный</b>";

    vm::AppState& state = *env->app->state();
    // Copies of all heroes, taken before the change, to be written back at the end.
    const std::vector<vm::Character> saved = state.characters();
    // Race and item are stored first, so the heroes that refer to them below find them.
    state.saveTemplateAndReload(vm::TemplateKind::Race,
                                vm::Json{{"id", "markup-race"}, {"name", markup}, {"source", "хоумбрю"}, {"speed", 30}});
    state.saveTemplateAndReload(vm::TemplateKind::Item,
                                vm::Json{{"id", "markup-item"}, {"name", markup}, {"source", "хоумбрю"}, {"weight", 1}});
    // Taken by value, so the changes stay out of `saved`. The item is added after upsert because
    // upsert writes this copy, which does not hold it, over the stored hero.
    for (vm::Character c : saved) {
        c.name = markup + " " + c.name;
        c.race = "markup-race";
        c.journal = std::vector<vm::JournalEntry>{{"markup-note", markup, markup, 1}};
        state.upsert(c);
        state.addInventoryItem(c.id, "markup-item");
    }
    settle();

    std::vector<State> states;
    for (const auto& row : vm::ui::screenTable())
        states.push_back({row.id, false, [id = QString::fromLatin1(row.id)] { env->app->nav()->navigate(id); }, {}});
    // Checks each text that carries the image tag and returns how many there were. Screens may
    // show none of the names, so the count matters just for the hub, where it proves that the
    // search finds something at all.
    auto look = [&](const std::string& where) {
        std::vector<QQuickItem*> texts;
        collectTexts(env->window->contentItem(), texts);
        int shown = 0;
        for (QQuickItem* t : texts) {
            const QString text = t->property("text").toString();
            if (!text.contains(QStringLiteral("<img"))) continue;
            ++shown;
            EXPECT_EQ(t->property("textFormat").toInt(), 0) << where << ": " << text.toStdString();  // Text.PlainText
        }
        return shown;
    };
    setTheme("light");
    setWidth(env->window, 1200);
    env->app->session()->backToHub();
    settle(100);
    EXPECT_GT(look("hub"), 0) << "the hub shows the names";
    for (const vm::Character& c : saved) {
        env->app->session()->openHero(QString::fromStdString(c.id));
        for (const State& s : states) {
            s.enter();
            settle();
            look(s.name + " " + c.id);
        }
    }
    env->app->session()->backToHub();
    // Leaves time for a request to reach the server; checking at once could miss one still on its
    // way.
    settle(300);
    EXPECT_EQ(requests, 0) << "a name's image was fetched";

    // The heroes go back first, so none refers to the race or the item when these are deleted.
    for (const vm::Character& c : saved) state.upsert(c);
    state.deleteTemplateAndReload(vm::TemplateKind::Race, "markup-race");
    state.deleteTemplateAndReload(vm::TemplateKind::Item, "markup-item");
    settle();
    expectNoWarnings("markup in names");
}

TEST(Kit, GalleryInBothThemesAndPillAndTracker) {
    // Uses the engine of the main window, so the gallery sees the same modules and the same app.
    // The view is local and gone before main resets that engine.
    QQuickView view(env->engine.get(), nullptr);
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setSource(QUrl(QStringLiteral("qrc:/VelmoraTest/KitGallery.qml")));
    ASSERT_EQ(view.status(), QQuickView::Ready);
    view.resize(1000, 840);
    view.show();
    settle(100);

    auto* pill = view.rootObject()->findChild<QQuickItem*>("pillWithSources");
    ASSERT_TRUE(pill);
    auto* flick = view.rootObject()->property("flick").value<QQuickItem*>();
    ASSERT_TRUE(flick);
    // Brings the pill to 200 px below the top of the view, which leaves room around it for the
    // card that opens.
    flick->setProperty("contentY", pill->mapToItem(flick->property("contentItem").value<QQuickItem*>(), QPointF(0, 0)).y() - 200);
    settle();
    // The click goes to the gallery's own window; clickAt and press would send it to the main one.
    QTest::mouseClick(&view, Qt::LeftButton, {}, pill->mapToScene(QPointF(pill->width() / 2, pill->height() / 2)).toPoint());
    settle(200);
    EXPECT_TRUE(pill->property("shown").toBool());
    EXPECT_EQ(pill->property("breakdown").toMap().value("total").toString(), "+5");
    shot(&view, "kit-pill-open", "none", true);
    QTest::mouseClick(&view, Qt::LeftButton, {}, pill->mapToScene(QPointF(pill->width() / 2, pill->height() / 2)).toPoint());
    settle(200);
    EXPECT_FALSE(pill->property("shown").toBool());

    auto* tracker = view.rootObject()->findChild<QQuickItem*>("tracker");
    ASSERT_TRUE(tracker);
    auto clickPip = [&](int p) {
        auto* pip = findItem(tracker, QStringLiteral("pip%1").arg(p));
        ASSERT_TRUE(pip) << p;
        QPointF inFlick = pip->mapToItem(flick, QPointF(pip->width() / 2, pip->height() / 2));
        // A pip in the last 40 px of the view, or below it, is scrolled to 200 px from the top. In
        // a view of 840 with the pip at 900, contentY grows by 700. The click position is worked
        // out afterwards, because the pip has moved.
        if (inFlick.y() > flick->height() - 40) flick->setProperty("contentY", flick->property("contentY").toReal() + inFlick.y() - 200);
        settle();
        QTest::mouseClick(&view, Qt::LeftButton, {}, pip->mapToScene(QPointF(pip->width() / 2, pip->height() / 2)).toPoint());
        settle();
    };
    // Pips count from 0, and each of the three clicks starts from 1 used. Pip 2 gives 2 and pip 0
    // gives 4, that is 4 minus the number. Pip 3 would give 1 by that count, the value it already
    // has, and gives 0 instead.
    ASSERT_EQ(tracker->property("used").toInt(), 1);
    clickPip(3);
    EXPECT_EQ(tracker->property("used").toInt(), 0);
    tracker->setProperty("used", 1);
    clickPip(2);
    EXPECT_EQ(tracker->property("used").toInt(), 2);
    tracker->setProperty("used", 1);
    clickPip(0);
    EXPECT_EQ(tracker->property("used").toInt(), 4);
    tracker->setProperty("used", 1);

    for (const char* theme : kThemes) {
        setTheme(theme);
        for (int w : kWidths) {
            view.resize(w, 840);
            // The gallery is photographed in three parts. The steps of 780 are smaller than the
            // window's height of 840, so what is cut at the edge of one picture can appear in the
            // next.
            flick->setProperty("contentY", 0);
            shot(&view, "kit", "none");
            flick->setProperty("contentY", 780);
            shot(&view, "kit-2", "none");
            flick->setProperty("contentY", 1560);
            shot(&view, "kit-3", "none");
        }
    }
    expectNoWarnings("kit");
}

// Last: a failure cannot be undone.
TEST(Failure, ErrorScreenReplacesTheWindow) {
    // The app keeps its failure, so any test that runs afterwards would find the error screen. The
    // suite is defined last and GoogleTest runs suites in that order, unless it is told to shuffle
    // them.
    env->app->reportFailure(QStringLiteral("проверочный сбой: библиотека не собрана"));
    for (const char* theme : kThemes) {
        setTheme(theme);
        for (int w : kWidths) {
            setWidth(env->window, w);
            shot(env->window, "error", "none");
        }
    }
    expectNoWarnings("error screen");
}

// Prepares the surroundings, builds the Env and runs the tests on one window. The order matters in
// most steps: environment variables before QApplication, the message handler before anything that
// may warn, the style before the first QML is loaded, and the engine after the app it shows.
int main(int argc, char** argv) {
    // Data and settings paths are moved into this directory, so the run neither reads nor changes
    // those of the user. It is declared first and therefore removed last.
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", QDir(home.path()).filePath("data").toUtf8());
    qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath("config").toUtf8());
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        QDir(home.path()).mkpath("runtime");
        // Qt warns about a runtime directory that others can enter, and a warning here would fail
        // the run, so just the owner gets access.
        QFile::setPermissions(QDir(home.path()).filePath("runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QDir(home.path()).filePath("runtime").toUtf8());
    }
    // Runs without a display by default; a platform set from outside is kept, so the window can be
    // watched.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(collectWarnings);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    ::testing::InitGoogleTest(&argc, argv);

    // Declared after the QApplication and so destroyed before it, because windows and the engine
    // must not outlive the application object.
    Env e;
    env = &e;
    e.shotsDir = qEnvironmentVariable("VELMORA_SHOTS_DIR");
    if (!e.shotsDir.isEmpty()) QDir().mkpath(e.shotsDir);
    vm::ui::loadFonts();
    // An ini file in the run's own directory, so theme and density start from the defaults each
    // time.
    e.settings = std::make_unique<vm::ui::QSettingsBackend>(e.tmp.filePath("settings.ini"));
    e.app = std::make_unique<App>(
        App::Options{QDir(e.tmp.path()).filePath("stores").toStdString(), e.settings.get(), false});
    App::setInstance(e.app.get());
    e.keys = std::make_unique<vm::ui::ShortcutFilter>(*e.app);
    // Installed on the application, so it sees events for any object before the object does,
    // including those that `press` sends.
    app.installEventFilter(e.keys.get());
    e.engine = std::make_unique<QQmlApplicationEngine>();
    e.engine->addImportPath(QStringLiteral("qrc:/"));
    e.engine->loadData("import Velmora.Shell\nAppWindow {}", QUrl(QStringLiteral("qrc:/smoke/Main.qml")));
    // QML errors leave the engine without a root object. Stopping here avoids a null window in all
    // the tests.
    if (e.engine->rootObjects().isEmpty()) {
        fprintf(stderr, "the window did not load\n");
        return 1;
    }
    e.window = qobject_cast<QQuickWindow*>(e.engine->rootObjects().constFirst());
    settle(50);
    int rc = RUN_ALL_TESTS();
    // Destroys the window and its QML objects while the app and the settings are still there.
    // env->window is invalid from here on, and env is cleared next because it points into this
    // function's stack.
    e.engine.reset();
    env = nullptr;
    return rc;
}
