/*
 * Asks for file paths through the Qt dialogs, or through one process-wide replacement function
 * when setFileAnswer() has set it.
 */
#include "shell/filechooser.h"

#include <QFileDialog>
#include <QStandardPaths>

namespace vm::ui {

namespace {
// The static starts as an empty function, which tests false and so selects the dialogs.
FileAnswer& answer() {
    static FileAnswer a;
    return a;
}
}  // namespace

void setFileAnswer(FileAnswer a) { answer() = std::move(a); }

QString chooseFile(const FileRequest& r) {
    if (answer()) return answer()(r);
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (r.save)
        return QFileDialog::getSaveFileName(nullptr, r.title, dir + QLatin1Char('/') + r.proposedName, r.filter);
    return QFileDialog::getOpenFileName(nullptr, r.title, dir, r.filter);
}

QStringList chooseFiles(const FileRequest& r) {
    if (answer()) {
        QStringList out;
        // Blank lines are skipped, so an empty answer gives an empty list, and two paths with an
        // empty line between them give two entries.
        for (const QString& line : answer()(r).split(QLatin1Char('\n')))
            if (!line.trimmed().isEmpty()) out << line.trimmed();
        return out;
    }
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileDialog::getOpenFileNames(nullptr, r.title, dir, r.filter);
}

}  // namespace vm::ui
