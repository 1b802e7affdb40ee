/*
 * Puts a list model in front of the roll log. Rolls, pushed records and clearing go through
 * change, which alters the log, brings rows_ in line with it through sync and then emits the
 * signals. Views read their rows from rows_, while count and the getters for the last roll read
 * the log itself. Mode, panel state and the statistics reset bypass change and emit their own
 * signals.
 */
#include "shell/rolls.h"

#include "shell/guard.h"
#include "shell/qstr.h"

#include <cmath>

namespace vm::ui {

// The source is asked for anew at each roll, not kept, so the caller can switch it between rolls.
Rolls::Rolls(std::function<const RandomSource&()> random, QObject* parent)
    : QAbstractListModel(parent), random_(std::move(random)) {}

// Counts rows_ and not the log: inside change the log is already ahead, and a view must not see
// rows it has not been told about.
int Rolls::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : static_cast<int>(rows_.size()); }

QVariant Rolls::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
    const RollRecord& r = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case IdRole: return static_cast<int>(r.id);
        case LabelRole: return qstr(r.label);
        case KindRole: return qstr(r.kind);
        case TotalRole: return static_cast<int>(r.total);
        case DetailRole: return qstr(r.detail);
        case CritRole: return qstr(r.crit.value_or(""));
        default: return {};
    }
}

QHash<int, QByteArray> Rolls::roleNames() const {
    return {{IdRole, "rollId"},   {LabelRole, "label"},   {KindRole, "kind"},
            {TotalRole, "total"}, {DetailRole, "detail"}, {CritRole, "crit"}};
}

void Rolls::setMode(const QString& mode) {
    guarded("Rolls::setMode", [&] {
        // Comparing the log's own mode before and after, not the argument, keeps the signal quiet
        // when the log ends up with the mode it had.
        const std::string before = log_.mode();
        log_.setMode(mode.toStdString());
        if (log_.mode() != before) Q_EMIT modeChanged();
    });
}

void Rolls::setOpen(bool open) {
    guarded("Rolls::setOpen", [&] {
        if (open == log_.open()) return;
        log_.setOpen(open);
        Q_EMIT openChanged();
    });
}

QString Rolls::lastLabel() const { return log_.records().empty() ? QString() : qstr(log_.records().front().label); }
int Rolls::lastTotal() const { return log_.records().empty() ? 0 : static_cast<int>(log_.records().front().total); }
QString Rolls::lastCrit() const {
    return log_.records().empty() ? QString() : qstr(log_.records().front().crit.value_or(""));
}
int Rolls::lastId() const { return log_.records().empty() ? 0 : static_cast<int>(log_.records().front().id); }

QString Rolls::averageText() const {
    const RollStats& s = log_.stats();
    // Also keeps the division below from running with a zero count.
    if (s.d20Count <= 0) return {};
    // Rounds to one decimal: a sum of 35 over 3 dice gives 116.67, then 117, then 11.7, shown as
    // "11,7".
    const double avg = std::round(static_cast<double>(s.d20Sum) * 10.0 / static_cast<double>(s.d20Count)) / 10.0;
    return QStringLiteral("средний к20: ") + QString::number(avg, 'f', 1).replace('.', ',');
}

// If fn throws, neither sync nor the signals run, so fn must throw before it touches the log.
// logChanged goes out after every completed change, the other two only on a difference.
void Rolls::change(const std::function<void()>& fn) {
    const bool wasOpen = log_.open();
    const RollStats stats = log_.stats();
    fn();
    sync();
    Q_EMIT logChanged();
    if (!(stats == log_.stats())) Q_EMIT statsChanged();
    if (wasOpen != log_.open()) Q_EMIT openChanged();
}

void Rolls::sync() {
    // The log only ever gains records at the front, loses them at the back, or
    // empties: mirror that row by row, so the list keeps its delegates.
    const auto& records = log_.records();
    // Finding new records by id relies on ids above 0 that grow with each record; with no rows,
    // every record in the log counts as new.
    const long long top = rows_.empty() ? 0 : rows_.front().id;
    std::size_t fresh = 0;
    while (fresh < records.size() && records[fresh].id > top) ++fresh;
    // With rows 5, 4, 3 and a log of 6, 5, 4, fresh is 1 and kept is 2: row 3 is dropped from the
    // end, then 6 goes in at the front. An emptied log gives 0 for both, which removes every row.
    const std::size_t kept = records.size() - fresh;
    if (rows_.size() > kept) {
        beginRemoveRows({}, static_cast<int>(kept), static_cast<int>(rows_.size()) - 1);
        rows_.resize(kept);
        endRemoveRows();
    }
    if (fresh > 0) {
        beginInsertRows({}, 0, static_cast<int>(fresh) - 1);
        rows_.insert(rows_.begin(), records.begin(), records.begin() + static_cast<std::ptrdiff_t>(fresh));
        endInsertRows();
    }
}

void Rolls::clear() {
    guarded("Rolls::clear", [&] {
        change([this] { log_.clear(); });
    });
}

void Rolls::resetStats() {
    guarded("Rolls::resetStats", [&] {
        // Statistics that are already blank emit nothing.
        if (log_.stats() == RollStats{}) return;
        log_.resetStats();
        Q_EMIT statsChanged();
    });
}

bool Rolls::canRoll(const QString& text) const {
    return guarded("Rolls::canRoll", [&]() -> bool {
        return hasDice(text.toStdString());
    });
}

bool Rolls::freeRoll(const QString& text) {
    return guarded("Rolls::freeRoll", [&]() -> bool {
        if (!canRoll(text)) return false;
        damage(text.trimmed().toStdString(), text.toStdString(), false);
        // damage clears the error after a roll that was made and sets it after a refused one, so
        // an empty error here means success.
        return error_.isEmpty();
    });
}

void Rolls::rollFormula(const QString& label, const QString& formula) {
    guarded("Rolls::rollFormula", [&] {
        damage(label.toStdString(), formula.toStdString(), false);
    });
}

D20Roll Rolls::check(const std::string& label, int modifier, const std::vector<RollEffect>& hints) {
    D20Roll out;
    change([&] { out = log_.check(label, modifier, hints, random_()); });
    return out;
}

RollResult Rolls::damage(const std::string& label, const std::string& formula, bool crit) {
    RollResult out;
    try {
        change([&] { out = log_.damage(label, formula, crit, random_()); });
    } catch (const RollError& e) {
        // Thrown before the log changed.
        setError(qstr(e.what()));
        return {};
    }
    // Reached only after a completed roll, so an earlier refusal does not linger.
    setError({});
    return out;
}

void Rolls::setError(const QString& error) {
    if (error == error_) return;
    error_ = error;
    Q_EMIT errorChanged();
}

void Rolls::push(RollRecord record, std::optional<int> d20) {
    change([&] { log_.push(std::move(record), d20); });
}

}  // namespace vm::ui
