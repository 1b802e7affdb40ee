#include "shell/palette.h"

#include "shell/guard.h"

#include <algorithm>

namespace vm::ui {

PaletteModel::PaletteModel(std::function<PaletteContext()> context, std::function<void(const QString&)> run,
                           QObject* parent)
    : QAbstractListModel(parent), context_(std::move(context)), run_(std::move(run)) {}

int PaletteModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant PaletteModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) return {};
    const Command& c = rows_[index.row()];
    switch (role) {
        case IdRole: return c.id;
        case Qt::DisplayRole:
        case LabelRole: return c.label;
        case HintRole: return c.hint;
        case IconRole: return c.icon;
        default: return {};
    }
}

QHash<int, QByteArray> PaletteModel::roleNames() const {
    return {{IdRole, "commandId"}, {LabelRole, "label"}, {HintRole, "hint"}, {IconRole, "commandIcon"}};
}

void PaletteModel::refresh() {
    guarded("PaletteModel::refresh", [&] {
        std::vector<Command> next = filterCommands(paletteCommands(context_()), query_);
        // The selection goes back to the first entry before the rows change, so a view
        // never asks for a row the new list lacks.
        if (selected_ != 0) {
            selected_ = 0;
            Q_EMIT selectedChanged();
        }
        // Rows are rewritten in place and only the tail is removed or added: a view
        // keeps its delegates (a reset would cancel ones still being built).
        const int before = count(), after = static_cast<int>(next.size());
        if (after < before) {
            beginRemoveRows({}, after, before - 1);
            rows_.resize(after);
            endRemoveRows();
        }
        const int common = std::min(before, after);
        for (int i = 0; i < common; ++i) rows_[i] = next[i];
        if (common > 0) Q_EMIT dataChanged(index(0), index(common - 1));
        if (after > before) {
            beginInsertRows({}, before, after - 1);
            rows_.insert(rows_.end(), next.begin() + before, next.end());
            endInsertRows();
        }
        if (count() != before) Q_EMIT countChanged();
    });
}

void PaletteModel::setQuery(const QString& q) {
    guarded("PaletteModel::setQuery", [&] {
        if (q == query_) return;
        query_ = q;
        Q_EMIT queryChanged();
        refresh();  // the selection returns to the first entry
    });
}

void PaletteModel::setSelected(int row) {
    guarded("PaletteModel::setSelected", [&] {
        row = std::clamp(row, 0, std::max(0, count() - 1));
        if (row == selected_) return;
        selected_ = row;
        Q_EMIT selectedChanged();
    });
}

void PaletteModel::moveSelection(int delta) {
    guarded("PaletteModel::moveSelection", [&] {
        setSelected(selected_ + delta);
    });
}

void PaletteModel::run(int row) {
    guarded("PaletteModel::run", [&] {
        if (row < 0) row = selected_;
        if (row < 0 || row >= count()) return;
        const QString id = rows_[row].id;
        run_(id);
    });
}

}  // namespace vm::ui
