#pragma once
// The conditions card of the combat sheet: the hero's active conditions as chips
// (a tap takes one off), every condition of the Library to switch in edit mode,
// and the rule of each active one. Ids the Library does not know stay stored.
#include "shell/rowsmodel.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vm::ui {

class CombatViewModel;

class ConditionsCard : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool editing READ editing WRITE setEditing NOTIFY changed)
    // conditionId, name, text: the active conditions the Library knows, in stored order
    Q_PROPERTY(vm::ui::RowsModel* active READ active CONSTANT)
    // conditionId, name, on: every condition of the Library, in its order
    Q_PROPERTY(vm::ui::RowsModel* all READ all CONSTANT)

public:
    explicit ConditionsCard(CombatViewModel* owner);

    bool editing() const { return editing_; }
    void setEditing(bool on);
    RowsModel* active() const { return active_; }
    RowsModel* all() const { return all_; }

    // Takes an active condition off, or puts one on at the end of the list.
    Q_INVOKABLE void toggle(const QString& id);

    void build();
    void reset() { editing_ = false; }

Q_SIGNALS:
    void changed();

private:
    CombatViewModel* owner_;
    RowsModel* active_;
    RowsModel* all_;
    bool editing_ = false;
};

}  // namespace vm::ui
