#pragma once
// The validator of every numeric text field (the kit's KTextField with `numeric`):
// text that reads as a number (engine/numbers.h) is acceptable; anything else is
// kept as typed but not acceptable, so the field can say so and Enter does not
// act on it. Nothing typed is refused but the 65th character: refusing a
// character would glue the digits around it ("2,9" typed key by key read 29).
#include <QValidator>
#include <QtQml/qqmlregistration.h>

namespace vm::ui {

class NumberValidator : public QValidator {
    Q_OBJECT
    QML_ELEMENT

public:
    using QValidator::QValidator;
    static constexpr int kMaxLength = 64;
    State validate(QString& input, int& pos) const override;
};

}  // namespace vm::ui
