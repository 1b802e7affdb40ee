/*
 * Stores each pair of values before its one signal, which goes out even when nothing changed.
 */
#include "shell/notices.h"

namespace vm::ui {

void Notices::setHub(const QString& notice, const QString& error) {
    hubNotice_ = notice;
    hubError_ = error;
    Q_EMIT hubChanged();
}

void Notices::setFrame(const QString& text, bool isError) {
    frameText_ = text;
    frameIsError_ = isError;
    Q_EMIT frameChanged();
}

}  // namespace vm::ui
