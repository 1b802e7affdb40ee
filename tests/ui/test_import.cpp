// The import card's screenshots (recognised on a worker, joined one after another,
// failures and stopping) and the bulk import's checklist (a saved web page with five
// spells, one unticked, four saved in one batch, the page read again marked as
// already there), over a booted app with the real OCR engine.
#include "core/appstate.h"
#include "shell/screens/import/bulkimportviewmodel.h"
#include "shell/screens/import/importcardmodel.h"

#include "../ocr/render_page.h"
#include "booted_app.h"

#include <QSignalSpy>
#include <QTemporaryDir>

using namespace vm;
using namespace vm::ui;

namespace {

QString page(QTemporaryDir& dir, const char* name, const char* text) {
    test::PageStyle style;
    style.pixelSize = 22;
    const QString path = dir.filePath(QString::fromUtf8(name));
    EXPECT_TRUE(test::renderPage(QString::fromUtf8(text), style).save(path));
    return path;
}

void read(ImportCardModel& card, const QString& path) {
    QSignalSpy done(&card, &ImportCardModel::finished);
    card.readScreenshot(path);
    EXPECT_TRUE(card.busy());
    ASSERT_TRUE(done.wait(120000));
    EXPECT_FALSE(card.busy());
    EXPECT_EQ(card.progress(), -1);
}

QString fixture(const char* name) { return QStringLiteral(VELMORA_SOURCE_DIR "/tests/drive/fixtures/") + name; }

}  // namespace

TEST(ImportCard, ScreenshotsJoinOneAfterAnotherAndFailuresKeepTheText) {
    QTemporaryDir dir;
    const QString first = page(dir, "a.png", "Закалённый [Hardened]\nТелосложение увеличивается на 1.");
    const QString second = page(dir, "b.png", "Максимум хитов растёт на 1 за уровень.");

    ImportCardModel card;
    read(card, first);
    EXPECT_TRUE(card.error().isEmpty()) << card.error().toStdString();
    EXPECT_EQ(card.count(), 1);
    const QString once = card.text();
    EXPECT_TRUE(once.startsWith(QString::fromUtf8("Закалённый [Hardened]"))) << once.toStdString();

    card.setText(once + "  \n ");  // trailing blanks typed after the first text
    read(card, second);
    EXPECT_EQ(card.count(), 2);
    EXPECT_EQ(card.text(), once + "\n" + QString::fromUtf8("Максимум хитов растёт на 1 за уровень."));

    // No trained data: the failure is shown, the text and the count stay.
    const QString before = card.text();
    QTemporaryDir empty;
    card.setDataPath(empty.path());
    read(card, first);
    EXPECT_TRUE(card.error().contains(QString::fromUtf8("tesseract-ocr-rus"))) << card.error().toStdString();
    EXPECT_EQ(card.text(), before);
    EXPECT_EQ(card.count(), 2);

    // Stopped at once: nothing added, no error either; the next good one clears it.
    card.setDataPath({});
    QSignalSpy done(&card, &ImportCardModel::finished);
    card.readScreenshot(second);
    card.cancel();
    ASSERT_TRUE(done.wait(120000));
    EXPECT_EQ(card.text(), before);
    read(card, second);
    EXPECT_TRUE(card.error().isEmpty());
    EXPECT_EQ(card.count(), 3);

    card.clear();
    EXPECT_TRUE(card.text().isEmpty());
    EXPECT_EQ(card.count(), 0);
}

TEST(BulkImport, FiveSpellsFromASavedPageFourSavedThenMarkedAsThere) {
    BootedApp booted;
    BulkImportViewModel bulk(&booted.app);
    EXPECT_EQ(bulk.kinds().first(), QString::fromUtf8("Черты"));
    bulk.setKindIndex(static_cast<int>(bulk.kinds().indexOf(QString::fromUtf8("Заклинания"))));

    setFileAnswer([](const FileRequest&) { return fixture("spells-page.html"); });
    bulk.chooseFiles();
    ASSERT_TRUE(bulk.parsed());
    ASSERT_EQ(bulk.cards()->count(), 5);
    EXPECT_FALSE(bulk.text().contains(QString::fromUtf8("Главная")));  // the menu and header are gone
    EXPECT_FALSE(bulk.text().contains(QString::fromUtf8("Гость")));    // and the comments
    EXPECT_EQ(bulk.checkedCount(), 5);
    EXPECT_EQ(bulk.cards()->rows()[0].value("summary").toString(), QString::fromUtf8("заговор · Воплощение · Чародей, Волшебник"));

    bulk.toggle(1);  // "Инеистая сеть" stays out
    EXPECT_EQ(bulk.checkedCount(), 4);
    const int before = static_cast<int>(booted.app.library()->of(TemplateKind::Spell).size());
    ASSERT_TRUE(bulk.save());
    EXPECT_EQ(bulk.savedCount(), 4);
    EXPECT_FALSE(bulk.parsed());
    EXPECT_TRUE(bulk.text().isEmpty());
    const auto& spells = booted.app.library()->of(TemplateKind::Spell);
    EXPECT_EQ(static_cast<int>(spells.size()), before + 4);
    int homebrew = 0;
    for (const auto& s : spells)
        if (s->source == "хоумбрю" && s->name != "Инеистая сеть") homebrew += s->name == "Искра сумерек" || s->name == "Ледяная корона";
    EXPECT_EQ(homebrew, 2);

    // The same page again: the four saved are there already, the fifth is new.
    bulk.loadFiles({fixture("spells-page.html")});
    ASSERT_EQ(bulk.cards()->count(), 5);
    EXPECT_EQ(bulk.savedCount(), -1);
    for (int i = 0; i < 5; ++i) {
        const auto row = bulk.cards()->rows()[i];
        EXPECT_EQ(row.value("same").toBool(), i != 1) << i;
        EXPECT_EQ(row.value("picked").toBool(), i == 1) << i;
    }

    // Another kind drops the cards; a file that cannot be read says so in Russian.
    bulk.setKindIndex(0);
    EXPECT_FALSE(bulk.parsed());
    EXPECT_EQ(bulk.cards()->count(), 0);
    bulk.loadFiles({fixture("no-such-page.html")});
    EXPECT_TRUE(bulk.error().startsWith(QString::fromUtf8("Не удалось прочитать файл"))) << bulk.error().toStdString();
}

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
