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
    // The exhaustion level 0..6 and what it does ("" at 0).
    Q_PROPERTY(int exhaustion READ exhaustion NOTIFY changed)
    Q_PROPERTY(QString exhaustionText READ exhaustionText NOTIFY changed)

public:
    explicit ConditionsCard(CombatViewModel* owner);

    bool editing() const { return editing_; }
    void setEditing(bool on);
    RowsModel* active() const { return active_; }
    RowsModel* all() const { return all_; }
    int exhaustion() const { return exhaustion_; }
    QString exhaustionText() const { return exhaustionText_; }

    // Takes an active condition off, or puts one on at the end of the list.
    // Exhaustion is a level: its chip switches between 0 and 1, the stepper sets it.
    Q_INVOKABLE void toggle(const QString& id);
    Q_INVOKABLE void setExhaustion(int level);

    void build();
    void reset() { editing_ = false; }

Q_SIGNALS:
    void changed();

private:
    CombatViewModel* owner_;
    RowsModel* active_;
    RowsModel* all_;
    bool editing_ = false;
    int exhaustion_ = 0;
    QString exhaustionText_;
};

}  // namespace vm::ui
