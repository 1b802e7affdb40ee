#pragma once
// Qt's own texts (the print and file dialogs, standard buttons) in Russian, from the
// translations Debian installs with Qt (qt6-translations-l10n).
#include <QCoreApplication>

namespace vm::ui {

// Installs Qt's Russian translation into the application; false (and nothing
// installed) when the files are missing, in which case those dialogs stay English.
bool installQtTranslations(QCoreApplication& app);

}  // namespace vm::ui
