#pragma once
// The quick-access belt of the combat sheet: slots holding items of the
// inventory, used with one tap (a potion heals through the roll log and is used
// up). Which slot's picker is open is view state of the hero on screen.
#include "shell/rowsmodel.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vm::ui {

class CombatViewModel;

class QuickBelt : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    // index, ref, filled, name, count (-1: not counted), dice, tooltip, usable, spent, pickerOpen
    Q_PROPERTY(vm::ui::RowsModel* slots READ slots CONSTANT)
    // ref, name, line: what the open picker offers
    Q_PROPERTY(vm::ui::RowsModel* offers READ offers CONSTANT)
    Q_PROPERTY(int pickerSlot READ pickerSlot NOTIFY changed)

public:
    explicit QuickBelt(CombatViewModel* owner);

    RowsModel* slots() const { return slots_; }
    RowsModel* offers() const { return offers_; }
    int pickerSlot() const { return picker_; }

    Q_INVOKABLE void addSlot();
    Q_INVOKABLE void removeLastSlot();
    Q_INVOKABLE void clearSlot(int index);
    // Opens that slot's picker, or closes it when it is the open one.
    Q_INVOKABLE void togglePicker(int index);
    Q_INVOKABLE void closePicker();
    Q_INVOKABLE void fill(int index, const QString& ref);
    Q_INVOKABLE void use(int index);

    void build();
    void reset() { picker_ = -1; }

Q_SIGNALS:
    void changed();

private:
    std::vector<std::string> current() const;
    void store(const std::vector<std::string>& slots);

    CombatViewModel* owner_;
    RowsModel* slots_;
    RowsModel* offers_;
    int picker_ = -1;
};

}  // namespace vm::ui
