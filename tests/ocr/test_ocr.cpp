// Screenshots of Russian rule pages, rendered in several fonts and sizes (one page
// turned a little, one in low contrast), recognised by the real engine, cleaned up
// and read back into the right records; and the failures a user can meet.
#include "engine/import/readers.h"
#include "ocr/ocr.h"
#include "render_page.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

using namespace vm;

namespace {

// Leaves every field but the image at its default, so a failure in the tests below is due to the
// file alone.
OcrRequest imageOnly(const std::string& path) {
    OcrRequest r;
    r.image = path;
    return r;
}

// One folder serves the whole run: it is made on the first call and removed with its contents at
// exit. Tests share it, so each file needs its own name.
QTemporaryDir& scratch() {
    static QTemporaryDir dir;
    return dir;
}

// The suffix of the name decides the image format. A failed save is reported but does not stop the
// test; recognition then fails on the path as well.
std::string savePage(const QImage& page, const QString& name) {
    const QString path = scratch().filePath(name);
    EXPECT_TRUE(page.save(path));
    return path.toStdString();
}

struct SpellPage {
    const char* text;
    const char* name;
    int level;
    const char* school;
    // An empty string means the spell has no dice, and the check is skipped.
    const char* dice;  // must come through inside the spell's text
    test::PageStyle style;
};

test::PageStyle style(const char* family, int px, double degrees = 0, QColor ink = Qt::black,
                      QColor paper = Qt::white) {
    test::PageStyle s;
    s.family = QString::fromUtf8(family);
    s.pixelSize = px;
    s.degrees = degrees;
    s.ink = ink;
    s.paper = paper;
    return s;
}

}  // namespace

TEST(Ocr, RenderedSpellPagesReadBackIntoTheirRecords) {
    // Each page strains the engine in its own way: a large serif font, small type turned by 1.2
    // degrees, grey ink on grey paper, a monospaced font. A cantrip is level 0.
    const std::vector<SpellPage> pages = {
        {"Огненный шар [Fireball]\n3 круг, воплощение\nВремя накладывания: 1 действие\nДистанция: 150 футов\n"
         "Компоненты: В, С, М (шарик из гуано летучей мыши и щепоть серы)\nДлительность: Мгновенная\n"
         "Яркая искра летит в точку, которую вы видите, и разрывается пламенем. Каждое существо в сфере "
         "радиусом 20 футов получает 8к6 урона огнём, а при успешном спасброске Ловкости вдвое меньше.",
         "Огненный шар", 3, "evocation", "8к6", style("DejaVu Serif", 22)},
        {"Луч холода [Ray of Frost]\nЗаговор, воплощение\nВремя накладывания: 1 действие\nДистанция: 60 футов\n"
         "Длительность: Мгновенная\nЛуч бледно-голубого света бьёт в цель. При попадании она получает 1к8 урона "
         "холодом, а её скорость до начала вашего следующего хода уменьшается на 10 футов.",
         "Луч холода", 0, "evocation", "1к8", style("DejaVu Sans", 18, 1.2)},
        {"Волшебная стрела [Magic Missile]\n1 круг, воплощение\nВремя накладывания: 1 действие\n"
         "Дистанция: 120 футов\nДлительность: Мгновенная\nВы создаёте три светящихся дротика силы. Каждый "
         "дротик попадает в выбранное вами существо и причиняет 1к4 + 1 урона силовым полем.",
         "Волшебная стрела", 1, "evocation", "1к4", style("DejaVu Sans", 20, 0, QColor(110, 110, 110), QColor(200, 200, 200))},
        {"Туманный шаг [Misty Step]\n2 круг, вызов\nВремя накладывания: 1 бонусное действие\nДистанция: на себя\n"
         "Длительность: Мгновенная\nОкутавшись серебристым туманом, вы переноситесь в свободное место в "
         "пределах 30 футов, которое видите.",
         "Туманный шаг", 2, "conjuration", "", style("DejaVu Sans Mono", 18)},
    };
    int n = 0;
    for (const auto& page : pages) {
        SCOPED_TRACE(page.name);
        OcrRequest request;
        // The counter keeps the file names apart, so one page does not overwrite another in the
        // shared folder.
        request.image = savePage(test::renderPage(QString::fromUtf8(page.text), page.style), QString("spell-%1.png").arg(n++));
        const OcrResult r = recognizeScreenshot(request);
        // ASSERT leaves the whole test, so the pages after a failed one are not tried.
        ASSERT_TRUE(r.ok()) << r.error;
        const Json d = readSpellText(r.text);
        // The defaults turn a missing field into a plain mismatch; for the level it is -1, because
        // 0 is a real answer. The recognised text is printed to tell a misread page from a
        // misparsed one.
        EXPECT_EQ(d.value("name", ""), page.name) << r.text;
        EXPECT_EQ(d.value("level", -1), page.level) << r.text;
        EXPECT_EQ(d.value("school", ""), page.school) << r.text;
        // The whole record is searched, whichever field the dice ended up in. An empty string
        // would be found in any text and prove nothing.
        if (*page.dice) {
            EXPECT_NE(d.dump().find(page.dice), std::string::npos) << r.text;
        }
    }
}

TEST(Ocr, AFeatPageReadsIntoAFeat) {
    OcrRequest request;
    request.image = savePage(test::renderPage(QString::fromUtf8(
                                                  "Крепкий [Durable]\nВы выносливее прочих.\n"
                                                  "Телосложение увеличивается на 1, но не выше 20.\n"
                                                  "Бросая кость хитов, чтобы восстановить здоровье, вы получаете не "
                                                  "меньше удвоенного модификатора Телосложения (минимум 2)."),
                                              style("DejaVu Serif", 20)),
                             "feat.png");
    std::vector<int> seen;
    // The callback writes to a local vector by reference, which outlives the call below.
    request.progress = [&](int p) { seen.push_back(p); };
    const OcrResult r = recognizeScreenshot(request);
    ASSERT_TRUE(r.ok()) << r.error;
    const Json d = readFeatText(r.text);
    EXPECT_EQ(d.value("name", ""), "Крепкий") << r.text;
    // back() on an empty vector is undefined, so the test must stop here if no progress was
    // reported.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 100);
    // Progress may repeat a value but must not go back.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}

TEST(Ocr, FailuresAreToldInRussianAndNothingIsDecodedPastTheCaps) {
    // A readable page, used for the missing language and for the cancelled run, so the image
    // cannot be the cause of either result.
    const std::string page = savePage(test::renderPage(QStringLiteral("Текст"), style("DejaVu Sans", 20)), "small.png");

    OcrRequest noLanguage;
    noLanguage.image = page;
    noLanguage.dataPath = scratch().path().toStdString();  // no trained data here
    OcrResult r = recognizeScreenshot(noLanguage);
    EXPECT_NE(r.error.find("rus.traineddata"), std::string::npos) << r.error;
    EXPECT_NE(r.error.find("tesseract-ocr-rus"), std::string::npos) << r.error;

    // The name says PNG but the content is text, so the refusal has to come from the content and
    // not from the suffix.
    const QString notImage = scratch().filePath("notes.png");
    QFile f(notImage);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("это текст, а не картинка");
    f.close();
    r = recognizeScreenshot(imageOnly(notImage.toStdString()));
    EXPECT_NE(r.error.find("не картинка"), std::string::npos) << r.error;

    r = recognizeScreenshot(imageOnly(scratch().filePath("missing.png").toStdString()));
    EXPECT_NE(r.error.find("не найден"), std::string::npos) << r.error;

    // 8000 x 6000 is 48 megapixels: refused from the header.
    QImage huge(8000, 6000, QImage::Format_Mono);
    // At one bit per pixel the image takes about 6 MB in memory, so the test can afford a page
    // this large.
    huge.fill(1);
    r = recognizeScreenshot(imageOnly(savePage(huge, "huge.png")));
    EXPECT_NE(r.error.find("40 мегапикселей"), std::string::npos) << r.error;

    // Stopped before it began: no text, no error.
    std::atomic<bool> stop{true};
    OcrRequest cancelled;
    cancelled.image = page;
    // The flag is passed by address and has to outlive the call. It is already set, which makes
    // the outcome independent of timing.
    cancelled.cancel = &stop;
    r = recognizeScreenshot(cancelled);
    EXPECT_TRUE(r.cancelled);
    // Cancelling is not a failure: the flag in the result is what tells it from an error or a page
    // without text.
    EXPECT_TRUE(r.error.empty());
    EXPECT_TRUE(r.text.empty());
}

int main(int argc, char** argv) {
    // Must come before QGuiApplication, which picks its platform plugin when constructed;
    // offscreen lets the tests run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Drawing text needs a living application object, so it stays in scope until all tests have
    // run.
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
