/*
 * Grades typed text by length first, then by whether the engine's number reader accepts it.
 */
#include "shell/numberfield.h"

#include "engine/numbers.h"

namespace vm::ui {

QValidator::State NumberValidator::validate(QString& input, int&) const {
    if (input.size() > kMaxLength) return Invalid;
    return readTypedNumber(input.toStdString()) ? Acceptable : Intermediate;
}

}  // namespace vm::ui
