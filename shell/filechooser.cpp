#include "shell/filechooser.h"

#include <QFileDialog>
#include <QStandardPaths>

namespace vm::ui {

namespace {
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

}  // namespace vm::ui
