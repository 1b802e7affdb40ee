#pragma once
// Where the program asks the user for a file: the native dialogs by default; the
// UI driver and the tests answer instead of a person.
#include <QString>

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
// Replaces the native dialogs (an empty function restores them).
void setFileAnswer(FileAnswer answer);

}  // namespace vm::ui
