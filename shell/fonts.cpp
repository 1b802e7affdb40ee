/*
 * Registers the font files from the program's resources and sets the default font, going on to the
 * next file when one fails.
 */
#include "shell/fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

#include <iostream>

namespace vm::ui {

bool loadFonts() {
    static const char* const kFiles[] = {
        ":/fonts/CormorantGaramond_600SemiBold.ttf", ":/fonts/CormorantGaramond_700Bold.ttf",
        ":/fonts/Spectral_400Regular.ttf",           ":/fonts/Spectral_400Regular_Italic.ttf",
        ":/fonts/PTSans_400Regular.ttf",             ":/fonts/PTSans_700Bold.ttf",
        ":/fonts/JetBrainsMono_400Regular.ttf",      ":/fonts/rpgawesome-webfont.ttf",
    };
    bool ok = true;
    // The font database needs a QGuiApplication, so one must exist before this is called.
    for (const char* f : kFiles) {
        // A successful call returns an id from 0 up, a failed one -1.
        if (QFontDatabase::addApplicationFont(QString::fromLatin1(f)) < 0) {
            std::cerr << "[fonts] не удалось загрузить " << f << std::endl;
            ok = false;
        }
    }
    QFont base(QStringLiteral("PT Sans"));
    // A size in pixels does not vary with the screen's logical DPI, as one in points would.
    base.setPixelSize(15);
    base.setHintingPreference(QFont::PreferNoHinting);
    QGuiApplication::setFont(base);
    return ok;
}

}  // namespace vm::ui
