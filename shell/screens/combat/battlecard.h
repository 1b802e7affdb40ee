#pragma once
// The battle tracker of the combat sheet: start and end a fight, whose turn it
// is, the enemy's damage through the sheet's damage (with its undo and the
// concentration check), and timed effects counted down by rounds. The fields'
// texts are view state of the hero on screen.
#include "shell/rowsmodel.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vm::ui {

class CombatViewModel;

class BattleCard : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool inFight READ inFight NOTIFY changed)
    Q_PROPERTY(int round READ round NOTIFY changed)
    // "mine", "enemy"; empty outside a fight
    Q_PROPERTY(QString turn READ turn NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString effectsCaption READ effectsCaption NOTIFY changed)
    Q_PROPERTY(QString damageText READ damageText WRITE setDamageText NOTIFY changed)
    Q_PROPERTY(QString effectName READ effectName WRITE setEffectName NOTIFY changed)
    Q_PROPERTY(QString effectRounds READ effectRounds WRITE setEffectRounds NOTIFY changed)
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY changed)
    // index, name, rounds, expired, roundsText
    Q_PROPERTY(vm::ui::RowsModel* effects READ effects CONSTANT)

public:
    explicit BattleCard(CombatViewModel* owner);

    bool inFight() const { return !turn_.isEmpty(); }
    int round() const { return round_; }
    QString turn() const { return turn_; }
    QString title() const;
    QString effectsCaption() const { return caption_; }
    QString damageText() const { return damageText_; }
    void setDamageText(const QString& t);
    QString effectName() const { return effectName_; }
    void setEffectName(const QString& t);
    QString effectRounds() const { return effectRounds_; }
    void setEffectRounds(const QString& t);
    bool canAdd() const { return !effectName_.trimmed().isEmpty(); }
    RowsModel* effects() const { return effects_; }

    Q_INVOKABLE void start();
    Q_INVOKABLE void end();
    Q_INVOKABLE void passTurn();
    // "Принять урон": the field read as a whole number; above 0 it is the enemy's
    // damage. The field empties and the turn passes whatever it held.
    Q_INVOKABLE void takeDamage();
    Q_INVOKABLE void miss() { passTurn(); }
    Q_INVOKABLE void addEffect();
    // One round more (+1) or less (−1), never below 0.
    Q_INVOKABLE void stepEffect(int index, int delta);
    Q_INVOKABLE void removeEffect(int index);

    void build();
    void reset();

Q_SIGNALS:
    void changed();

private:
    CombatViewModel* owner_;
    RowsModel* effects_;
    int round_ = 0;
    QString turn_;
    QString caption_;
    QString damageText_;
    QString effectName_;
    QString effectRounds_ = QStringLiteral("10");
};

}  // namespace vm::ui
