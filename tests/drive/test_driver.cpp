// The item finder and the actions on a small scene built for it: what counts as
// shown, names before texts, placeholders, reading order and ordinals, what a
// failure lists, scrolling a Flickable to a control, the press action when a
// control is covered, and typing Cyrillic into a field.
#include "driver.h"

#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace vm::drive;

namespace {

// Filled by collect and checked after each test. Messages from building the scene land here too,
// so they fail the first test.
QStringList gWarnings;

void collect(QtMsgType type, const QMessageLogContext&, const QString& msg) {
    if (type != QtDebugMsg && type != QtInfoMsg) gWarnings << msg;
}

// Positions matter to the tests. pairB is declared before pairA although it stands to its right,
// so tree order and reading order disagree. textOnly shows the words that named has as its name.
// lid comes after covered and lies over it, while beside starts 10 pixels past lid's right edge.
// The list has 200 rows of 20 pixels in a 60-pixel view and cacheBuffer 0, so far rows do not
// exist until it is scrolled. Btn counts its clicks in hits, which is how a test sees that an
// action arrived.
const char* const kScene = R"(
import QtQuick
import QtQuick.Templates as T

Window {
    width: 400
    height: 300
    visible: true

    component Btn: T.Button {
        id: b
        property int hits: 0
        implicitWidth: 120
        implicitHeight: 30
        onClicked: hits++
        contentItem: Text { text: b.text }
    }

    Btn { objectName: "named"; x: 10; y: 10; text: "Открыть"; Accessible.name: "открыть героя" }
    Btn { objectName: "textOnly"; x: 150; y: 10; width: 110; text: "открыть героя" }
    Btn { objectName: "pairB"; x: 200; y: 50; width: 60; text: "Копия" }
    Btn { objectName: "pairA"; x: 10; y: 50; width: 60; text: "Копия" }
    Btn { objectName: "lower"; x: 10; y: 90; width: 60; text: "Копия" }
    Btn { objectName: "hidden"; x: 280; y: 10; width: 60; text: "Скрытая"; visible: false }
    Item { x: 280; y: 50; width: 60; height: 30; visible: false
        Btn { objectName: "hiddenParent"; width: 60; text: "Под скрытым" } }
    Btn { objectName: "transparent"; x: 280; y: 90; width: 60; text: "Прозрачная"; opacity: 0 }
    Item { x: 350; y: 10; width: 40; height: 30; opacity: 0
        Btn { objectName: "transparentParent"; width: 40; text: "Под прозрачным" } }
    Btn { objectName: "zero"; x: 350; y: 50; width: 0; text: "Нулевая" }
    Btn { objectName: "outside"; x: 420; y: 10; text: "За окном" }
    Btn { objectName: "off"; x: 80; y: 90; width: 60; text: "Выключена"; enabled: false }
    Text { objectName: "line"; x: 10; y: 130; text: "Длинная строка о <b>герое</b>"; textFormat: Text.StyledText }
    Item { x: 300; y: 130; width: 50; height: 20; clip: true
        Text { objectName: "clipped"; x: 60; text: "Обрезано" } }
    T.TextField {
        objectName: "field"
        x: 10; y: 160; width: 150; height: 30
        placeholderText: "Имя героя"
        Accessible.name: "имя"
    }
    Flickable {
        objectName: "flick"
        x: 200; y: 160; width: 150; height: 50
        contentHeight: 400
        clip: true
        Btn { objectName: "deep"; y: 300; text: "Внизу" }
    }
    Btn { objectName: "covered"; x: 10; y: 220; text: "Под крышкой" }
    MouseArea { objectName: "lid"; x: 0; y: 210; width: 140; height: 50 }
    Btn { objectName: "beside"; x: 150; y: 230; width: 40; text: "Рядом" }
    ListView {
        objectName: "list"
        x: 360; y: 160; width: 40; height: 60
        clip: true
        cacheBuffer: 0
        model: 200
        delegate: Btn { required property int index; width: 40; height: 20; text: "Строка " + index }
    }
}
)";

// One scene and one Driver serve the whole suite, so scroll positions, hit counts and field text
// carry over from test to test. A new test that clicks pairB, deep or covered, or leaves the
// Flickable scrolled, could upset the exact counts and the contentY of 0 that others expect.
class DriverTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engine = new QQmlEngine;
        QQmlComponent component(engine);
        component.setData(kScene, QUrl(QStringLiteral("qrc:/drive-test/Scene.qml")));
        window = qobject_cast<QQuickWindow*>(component.create());
        ASSERT_TRUE(window) << component.errorString().toStdString();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        driver = new Driver(window);
        driver->settle();
    }
    static void TearDownTestSuite() {
        // Driver points to the window, and the window's QML objects rely on the engine, so the
        // three go in this order.
        delete driver;
        delete window;
        delete engine;
    }
    void TearDown() override { EXPECT_TRUE(gWarnings.isEmpty()) << gWarnings.join('\n').toStdString(); }

    // Searches the visual tree (a Flickable's children live under its content item).
    static QQuickItem* find(QQuickItem* root, const QString& name) {
        if (root->objectName() == name) return root;
        for (QQuickItem* c : root->childItems())
            if (QQuickItem* f = find(c, name)) return f;
        return nullptr;
    }
    static QQuickItem* item(const char* name) {
        QQuickItem* i = find(window->contentItem(), QLatin1String(name));
        EXPECT_TRUE(i) << name;
        return i;
    }
    static int hits(const char* name) { return item(name)->property("hits").toInt(); }

    static QQmlEngine* engine;
    static QQuickWindow* window;
    static Driver* driver;
};
QQmlEngine* DriverTest::engine = nullptr;
QQuickWindow* DriverTest::window = nullptr;
Driver* DriverTest::driver = nullptr;

TEST_F(DriverTest, WhatCountsAsShown) {
    // A disabled control counts as shown. zero has no width, outside starts at x 420 in a window
    // 400 wide, and clipped sits at x 60 in a parent 50 wide that clips.
    const std::pair<const char*, bool> cases[] = {
        {"named", true},        {"off", true},           {"line", true},
        {"deep", true},  // below the Flickable's viewport, reachable by scrolling
        {"hidden", false},      {"hiddenParent", false}, {"transparent", false},
        {"transparentParent", false}, {"zero", false},   {"outside", false},
        {"clipped", false},  // cut away by a clipping parent
    };
    const QList<Seen> seen = scan(window);
    for (auto [name, shown] : cases) {
        SCOPED_TRACE(name);
        QQuickItem* i = item(name);
        ASSERT_TRUE(i);
        EXPECT_EQ(isShown(i), shown);
        const bool listed = std::any_of(seen.begin(), seen.end(), [i](const Seen& s) { return s.item == i; });
        EXPECT_EQ(listed, shown);
    }
}

TEST_F(DriverTest, NamesAndTexts) {
    // named shows `Открыть` but announces `открыть героя`, so the two ways to find it can be told
    // apart.
    EXPECT_EQ(accessibleName(item("named")), "открыть героя");
    EXPECT_EQ(accessibleName(item("textOnly")), "") << "no name unless the QML gives one";
    EXPECT_EQ(accessibleName(item("field")), "имя");

    // A name beats a text that reads the same.
    EXPECT_EQ(pickControl(scan(window), "открыть героя", 0).item, item("named"));
    // Without a name match the shown text counts.
    EXPECT_EQ(pickControl(scan(window), "Открыть", 0).item, item("named"));
    EXPECT_EQ(pickControl(scan(window), "Рядом", 0).item, item("beside"));

    // Fields by name, then by placeholder.
    EXPECT_EQ(pickField(scan(window), "имя").item, item("field"));
    EXPECT_EQ(pickField(scan(window), "Имя героя").item, item("field"));
    Pick none = pickField(scan(window), "Фамилия");
    EXPECT_FALSE(none.item);
    EXPECT_TRUE(none.error.contains("name=\"имя\"")) << none.error.toStdString();
}

TEST_F(DriverTest, OrdinalsFollowReadingOrder) {
    const QList<Seen> seen = scan(window);
    // pairA is at (10, 50), pairB at (200, 50) and lower at (10, 90): the smaller y comes first,
    // then the smaller x.
    EXPECT_EQ(pickControl(seen, "Копия", 1).item, item("pairA"));  // same row, left
    EXPECT_EQ(pickControl(seen, "Копия", 2).item, item("pairB"));
    EXPECT_EQ(pickControl(seen, "Копия", 3).item, item("lower"));

    // Ordinal 0 demands a single match, so three equal texts are an error that offers the
    // ordinals; nothing is picked by default.
    Pick several = pickControl(seen, "Копия", 0);
    EXPECT_FALSE(several.item);
    EXPECT_TRUE(several.error.startsWith("3 controls show \"Копия\" (add #1…#3)")) << several.error.toStdString();
    Pick beyond = pickControl(seen, "Копия", 4);
    EXPECT_FALSE(beyond.item);
    EXPECT_TRUE(beyond.error.startsWith("#4 asked, but 3")) << beyond.error.toStdString();
}

TEST_F(DriverTest, FailuresSayWhatIsOnScreen) {
    const QList<Seen> seen = scan(window);
    Pick disabled = pickControl(seen, "Выключена", 0);
    EXPECT_FALSE(disabled.item);
    EXPECT_TRUE(disabled.error.contains("is disabled")) << disabled.error.toStdString();

    // A hidden control is treated as absent, and the error names what could have been clicked
    // instead. deep appears in it although it is below the Flickable's viewport, because scrolling
    // reaches it.
    Pick hidden = pickControl(seen, "Скрытая", 0);
    EXPECT_FALSE(hidden.item);
    EXPECT_TRUE(hidden.error.contains("\"открыть героя\"")) << hidden.error.toStdString();
    EXPECT_TRUE(hidden.error.contains("\"Внизу\""));
    EXPECT_FALSE(hidden.error.contains("Скрытая\n")) << "hidden controls are not listed";
    EXPECT_FALSE(hidden.error.contains("За окном"));
}

TEST_F(DriverTest, SeeMatchesNamesExactlyAndTextsInPart) {
    const QList<Seen> seen = scan(window);
    // The scene writes `о <b>герое</b>`; the search runs over the plain text `Длинная строка о
    // герое`.
    EXPECT_EQ(showing(seen, "строка о герое").size(), 1) << "markup is not part of the text";
    EXPECT_EQ(showing(seen, "открыть героя").size(), 2);  // the name of one, the text of the other
    // `крыть геро` lies inside both the name of named and the text of textOnly, but only the text
    // may match in part, so 1 remains.
    EXPECT_EQ(showing(seen, "крыть геро").size(), 1) << "names match whole, texts in part";
    EXPECT_TRUE(showing(seen, "Обрезано").isEmpty());
    EXPECT_TRUE(showing(seen, "Скрытая").isEmpty());

    EXPECT_TRUE(driver->see("строка", true).isEmpty());
    EXPECT_TRUE(driver->see("Скрытая", false).isEmpty());
    // see returns what it saw when the expectation fails, in both directions: a missing text when
    // one was expected, a shown one when it was not.
    const QString miss = driver->see("Нет такого", true);
    EXPECT_TRUE(miss.startsWith("nothing shown says \"Нет такого\"")) << miss.toStdString();
    const QString shown = driver->see("Копия", false);
    EXPECT_TRUE(shown.startsWith("\"Копия\" is shown")) << shown.toStdString();
}

TEST_F(DriverTest, ClickScrollsIntoViewAndUsesTheMouse) {
    QQuickItem* flick = item("flick");
    ASSERT_EQ(flick->property("contentY").toReal(), 0);
    EXPECT_TRUE(driver->click("Внизу", 0).isEmpty());
    EXPECT_EQ(hits("deep"), 1);
    EXPECT_TRUE(driver->lastClickByMouse());
    // deep starts at y 300 and the viewport is 50 high, so it begins to show only once contentY
    // passes 250.
    EXPECT_GT(flick->property("contentY").toReal(), 250);

    EXPECT_TRUE(driver->click("Копия", 2).isEmpty());
    EXPECT_EQ(hits("pairB"), 1);
    EXPECT_EQ(hits("pairA"), 0);
    EXPECT_EQ(hits("lower"), 0);
}

TEST_F(DriverTest, ListsAreScrolledToRowsTheyHaveNotMadeYet) {
    QQuickItem* list = item("list");
    EXPECT_TRUE(driver->see("Строка 150", true).isEmpty());
    // Row 150 starts at 150 × 20 = 3000, so a view that shows it is scrolled well beyond 2000.
    EXPECT_GT(list->property("contentY").toReal(), 2000);
    EXPECT_TRUE(driver->click("Строка 3", 0).isEmpty());  // back at the start
    // Row 3 covers 60 to 80, so the list must have gone back almost to its start. A click needs
    // the whole text, so `Строка 30` does not compete.
    EXPECT_LT(list->property("contentY").toReal(), 100);
    const QString missing = driver->see("Строка 900", true);
    EXPECT_TRUE(missing.startsWith("nothing shown says")) << missing.toStdString();
    EXPECT_LT(list->property("contentY").toReal(), 100);  // put back where it was
    // Rows end at 199, at the bottom of the list. Expecting a text to be absent also searches by
    // scrolling, so the row counts as shown and the call must report it.
    EXPECT_FALSE(driver->see("Строка 199", false).isEmpty());  // reachable, so shown
}

TEST_F(DriverTest, CoveredControlGetsItsPressAction) {
    QQuickItem* covered = item("covered");
    QPointF centre = covered->mapToScene(QPointF(covered->width() / 2, covered->height() / 2));
    // covered spans 10 to 130 by 220 to 250, so its centre is (70, 235), within lid's 0 to 140 by
    // 210 to 260.
    EXPECT_EQ(itemAt(window, centre), item("lid"));
    EXPECT_TRUE(driver->click("Под крышкой", 0).isEmpty());
    EXPECT_FALSE(driver->lastClickByMouse());
    EXPECT_EQ(hits("covered"), 1);

    QQuickItem* beside = item("beside");
    // (5, 5) inside beside is (155, 235) in the scene, level with the point above but clear of
    // lid, which ends at 140.
    QQuickItem* hit = itemAt(window, beside->mapToScene(QPointF(5, 5)));
    EXPECT_EQ(hit, beside) << (hit ? hit->metaObject()->className() : "none") << " " << (hit ? hit->objectName().toStdString() : "");
}

TEST_F(DriverTest, TypeReplacesTheText) {
    QQuickItem* field = item("field");
    EXPECT_TRUE(driver->type("имя", "Торн Железный").isEmpty());
    EXPECT_EQ(field->property("text").toString(), "Торн Железный");
    EXPECT_TRUE(field->hasActiveFocus());
    // The placeholder still identifies the field when it holds text. The old text must be gone,
    // not added to.
    EXPECT_TRUE(driver->type("Имя героя", "Векс?").isEmpty());
    EXPECT_EQ(field->property("text").toString(), "Векс?");
    EXPECT_TRUE(driver->type("имя", "").isEmpty());
    EXPECT_EQ(field->property("text").toString(), "");
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir runtime;
    // The folder is used only when the environment names none; it lasts until main returns, after
    // the application is gone.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    }
    qInstallMessageHandler(collect);
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
