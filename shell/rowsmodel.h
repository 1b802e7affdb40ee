#pragma once
// A list model of plain rows (one QVariantMap per row, fixed role names) that a
// view-model refills after every change. Rows are updated in place: equal rows
// stay untouched, changed rows report dataChanged, and only the difference in
// length is inserted or removed, so views keep their delegates (and their focus)
// while a hero's numbers change.
#include <QAbstractListModel>
#include <QList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace vm::ui {

class RowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    RowsModel(const QStringList& roles, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return static_cast<int>(rows_.size()); }
    const QList<QVariantMap>& rows() const { return rows_; }
    void setRows(QList<QVariantMap> rows);
    // What a row without a role reads as (rows of several shapes in one list keep
    // every delegate's bindings typed while a row changes its shape).
    void setDefaults(QVariantMap defaults) { defaults_ = std::move(defaults); }
    Q_INVOKABLE QVariantMap get(int row) const;

Q_SIGNALS:
    void countChanged();

private:
    QList<QByteArray> roles_;
    QList<QVariantMap> rows_;
    QVariantMap defaults_;
};

}  // namespace vm::ui
