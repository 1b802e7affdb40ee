#pragma once
// The program's one roll log as QML sees it (`App.rolls`): the records as a list
// model, newest first, the dock's roll mode, its panel and the statistics. Every
// screen rolls through here, so every die lands in the same log whatever hero is
// open.
#include "engine/roller.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace vm::ui {

class Rolls : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(bool open READ isOpen WRITE setOpen NOTIFY openChanged)
    Q_PROPERTY(int count READ count NOTIFY logChanged)
    // The newest record: label, total, crit ("nat20", "nat1" or "") and its id
    // (which changes with every record, for the dock's pop).
    Q_PROPERTY(QString lastLabel READ lastLabel NOTIFY logChanged)
    Q_PROPERTY(int lastTotal READ lastTotal NOTIFY logChanged)
    Q_PROPERTY(QString lastCrit READ lastCrit NOTIFY logChanged)
    Q_PROPERTY(int lastId READ lastId NOTIFY logChanged)
    Q_PROPERTY(int statRolls READ statRolls NOTIFY statsChanged)
    Q_PROPERTY(int statNat20 READ statNat20 NOTIFY statsChanged)
    Q_PROPERTY(int statNat1 READ statNat1 NOTIFY statsChanged)
    // "средний к20: 11,5"; empty before the first d20.
    Q_PROPERTY(QString averageText READ averageText NOTIFY statsChanged)
    // Why the last roll was refused (too many dice); empty after a roll that was made.
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)

public:
    enum Role { IdRole = Qt::UserRole + 1, LabelRole, KindRole, TotalRole, DetailRole, CritRole };

    explicit Rolls(std::function<const RandomSource&()> random, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const RollLog& log() const { return log_; }
    QString mode() const { return QString::fromStdString(log_.mode()); }
    void setMode(const QString& mode);
    bool isOpen() const { return log_.open(); }
    void setOpen(bool open);
    int count() const { return static_cast<int>(log_.records().size()); }
    QString lastLabel() const;
    int lastTotal() const;
    QString lastCrit() const;
    int lastId() const;
    int statRolls() const { return static_cast<int>(log_.stats().rolls); }
    int statNat20() const { return static_cast<int>(log_.stats().nat20); }
    int statNat1() const { return static_cast<int>(log_.stats().nat1); }
    QString averageText() const;
    QString error() const { return error_; }

    Q_INVOKABLE void toggleOpen() { setOpen(!isOpen()); }
    Q_INVOKABLE void clear();
    Q_INVOKABLE void resetStats();
    // The free roll: true when the text holds a die (the button's enabled state).
    Q_INVOKABLE bool canRoll(const QString& text) const;
    // Rolls the text as its own label; false (nothing logged) without a die or when
    // the roll is refused (`error` says why).
    Q_INVOKABLE bool freeRoll(const QString& text);
    // A formula roll without a critical (dice links, stat chips).
    Q_INVOKABLE void rollFormula(const QString& label, const QString& formula);

    D20Roll check(const std::string& label, int modifier, const std::vector<RollEffect>& hints);
    // A refused roll (RollError) logs nothing, sets `error` and gives an empty result.
    RollResult damage(const std::string& label, const std::string& formula, bool crit);
    void push(RollRecord record, std::optional<int> d20 = std::nullopt);

Q_SIGNALS:
    void modeChanged();
    void openChanged();
    void logChanged();
    void statsChanged();
    void errorChanged();

private:
    // Runs a change of the log and tells the views what moved.
    void change(const std::function<void()>& fn);
    void sync();
    void setError(const QString& error);

    QString error_;
    std::function<const RandomSource&()> random_;
    RollLog log_;
    std::deque<RollRecord> rows_;  // what the views were told
};

}  // namespace vm::ui
