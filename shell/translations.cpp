/*
 * Loads Qt's own Russian texts and hands them to the application.
 */
#include "shell/translations.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace vm::ui {

bool installQtTranslations(QCoreApplication& app) {
    auto* qt = new QTranslator(&app);
    if (!qt->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"), QStringLiteral("_"),
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // Without this the unused translator would live on as the application's child.
        delete qt;
        return false;
    }
    return QCoreApplication::installTranslator(qt);
}

}  // namespace vm::ui
