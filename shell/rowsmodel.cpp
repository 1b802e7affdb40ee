/*
 * Serves rows of named values to a view: a role number leads to a name in roles_, and the name to
 * a value in the row's map. setRows signals only where the new list differs from the old, with
 * countChanged last.
 */
#include "shell/rowsmodel.h"

namespace vm::ui {

RowsModel::RowsModel(const QStringList& roles, QObject* parent) : QAbstractListModel(parent) {
    for (const QString& r : roles) roles_.push_back(r.toUtf8());
}

int RowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant RowsModel::data(const QModelIndex& index, int role) const {
    // Must match the numbering in roleNames: Qt::UserRole + 2 gives k = 1, the second name.
    // Built-in roles such as DisplayRole give a negative k and read as invalid.
    const int r = index.row(), k = role - Qt::UserRole - 1;
    if (!index.isValid() || r < 0 || r >= count() || k < 0 || k >= roles_.size()) return {};
    const QString name = QString::fromUtf8(roles_[k]);
    const auto it = rows_[r].constFind(name);
    return it != rows_[r].constEnd() ? *it : defaults_.value(name);
}

QHash<int, QByteArray> RowsModel::roleNames() const {
    QHash<int, QByteArray> out;
    for (int i = 0; i < roles_.size(); ++i) out.insert(Qt::UserRole + 1 + i, roles_[i]);
    return out;
}

QVariantMap RowsModel::get(int row) const { return row >= 0 && row < count() ? rows_[row] : QVariantMap(); }

void RowsModel::setRows(QList<QVariantMap> rows) {
    // Going from 5 rows to 3 compares rows 0 to 2 and removes 3 and 4.
    const int before = count(), after = static_cast<int>(rows.size());
    const int common = std::min(before, after);
    for (int i = 0; i < common; ++i)
        if (rows_[i] != rows[i]) {
            rows_[i] = rows[i];
            Q_EMIT dataChanged(index(i), index(i));
        }
    if (after > before) {
        beginInsertRows({}, before, after - 1);
        for (int i = before; i < after; ++i) rows_.push_back(rows[i]);
        endInsertRows();
    } else if (after < before) {
        beginRemoveRows({}, after, before - 1);
        rows_.resize(after);
        endRemoveRows();
    }
    if (after != before) Q_EMIT countChanged();
}

}  // namespace vm::ui
