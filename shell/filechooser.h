#pragma once
// Where the program asks the user for a file: the native dialogs by default; the
// UI driver and the tests answer instead of a person.
#include <QString>
#include <QStringList>

#include <functional>

namespace vm::ui {

struct FileRequest {
    bool save = false;       // a save dialog (else an open dialog)
    QString title;           // "Импорт героя"
    QString filter;          // "Файлы JSON (*.json)"
    QString proposedName;    // save dialogs: the file name offered
};

// Returns the chosen path, or an empty string when the user cancelled.
using FileAnswer = std::function<QString(const FileRequest&)>;

QString chooseFile(const FileRequest& request);
// An open dialog for several files; with an answer set, its text holds one path per line.
QStringList chooseFiles(const FileRequest& request);
// Replaces the native dialogs (an empty function restores them).
void setFileAnswer(FileAnswer answer);

}  // namespace vm::ui
