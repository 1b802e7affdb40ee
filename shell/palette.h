#pragma once
// The command palette's list: destinations, the other heroes and actions, left by
// the query, with the selected row. Running a command acts through the app.
#include "shell/kitlogic.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <vector>

namespace vm::ui {

class PaletteModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(int selected READ selected WRITE setSelected NOTIFY selectedChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { IdRole = Qt::UserRole + 1, LabelRole, HintRole, IconRole };

    // `context` gives the heroes, the open one and the display modes at the time
    // of a refresh; `run` carries out a command id.
    PaletteModel(std::function<PaletteContext()> context, std::function<void(const QString&)> run,
                 QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString query() const { return query_; }
    void setQuery(const QString& q);
    int selected() const { return selected_; }
    void setSelected(int row);
    int count() const { return static_cast<int>(rows_.size()); }
    const std::vector<Command>& commands() const { return rows_; }

    // Recomputes the list (heroes, theme or density changed; the palette opened).
    Q_INVOKABLE void refresh();
    // Arrow keys: the selection moves and stops at the ends.
    Q_INVOKABLE void moveSelection(int delta);
    // Runs the command in `row` (the selected one by default).
    Q_INVOKABLE void run(int row = -1);

Q_SIGNALS:
    void queryChanged();
    void selectedChanged();
    void countChanged();

private:
    std::function<PaletteContext()> context_;
    std::function<void(const QString&)> run_;
    QString query_;
    int selected_ = 0;
    std::vector<Command> rows_;
};

}  // namespace vm::ui
