#pragma once
// The knowledge base (screen "База знаний"): the nine types with their counts, the
// source filter, the per-type chips, the search over each entry's search text, the
// sort, the selection of the wide layout (or the open row of the narrow one) and
// deleting an entry that is not built in. The entries of the type are prepared once
// per Library; a keystroke only filters them.
#include "engine/knowledge.h"
#include "shell/rowsmodel.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace vm::ui {

class App;

class KnowledgeViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("shell/rowsmodel.h")
    Q_PROPERTY(QString type READ type WRITE setType NOTIFY changed)
    Q_PROPERTY(QString kind READ kind NOTIFY changed)  // the template kind key of the type
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY changed)
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY changed)
    Q_PROPERTY(bool descending READ descending WRITE setDescending NOTIFY changed)
    Q_PROPERTY(QString foundLine READ foundLine NOTIFY changed)
    Q_PROPERTY(QString selected READ selected WRITE setSelected NOTIFY changed)
    // entryId, name, builtin of the selected entry while it passes the filters
    Q_PROPERTY(QVariantMap selectedEntry READ selectedEntry NOTIFY changed)
    // key, label, icon, count, on
    Q_PROPERTY(vm::ui::RowsModel* types READ types CONSTANT)
    // key, label, on
    Q_PROPERTY(vm::ui::RowsModel* chips READ chips CONSTANT)
    // entryId, name, summary, builtin, selected (creature rows draw their stat block
    // through EntryDetailModel, only while they are in view)
    Q_PROPERTY(vm::ui::RowsModel* entries READ entries CONSTANT)

public:
    explicit KnowledgeViewModel(QObject* parent = nullptr);
    KnowledgeViewModel(App* app, QObject* parent);

    QString type() const { return type_; }
    void setType(const QString& key);
    QString kind() const;
    QString search() const { return QString::fromStdString(query_.search); }
    void setSearch(const QString& text);
    QString source() const { return QString::fromStdString(query_.source); }
    void setSource(const QString& key);
    bool descending() const { return query_.descending; }
    void setDescending(bool on);
    QString foundLine() const { return foundLine_; }
    QString selected() const { return selected_; }
    void setSelected(const QString& id);
    QVariantMap selectedEntry() const { return selectedEntry_; }
    RowsModel* types() const { return types_; }
    RowsModel* chips() const { return chips_; }
    RowsModel* entries() const { return entries_; }

    Q_INVOKABLE void toggleChip(const QString& key);
    // The confirmation's question for an entry: "Удалить «{name}»? Отменить нельзя."
    Q_INVOKABLE QString deleteQuestion(const QString& id) const;
    // Deletes an entry that is not built in; the selection is cleared.
    Q_INVOKABLE void remove(const QString& id);
    // Switches to a type and selects an entry there (links and other screens).
    Q_INVOKABLE void show(const QString& typeKey, const QString& id);

Q_SIGNALS:
    void changed();

private:
    void rebuild();   // the Library changed
    void updateChips();  // the chips' on states
    void refilter();     // a filter changed (a keystroke)
    const KbEntry* entry(const QString& id) const;

    App* app_ = nullptr;
    QString type_ = QStringLiteral("backgrounds");
    KbQuery query_;
    KbList list_;
    std::vector<QVariantMap> rows_;  // one per entry, built with the list
    QString selected_, foundLine_;
    QVariantMap selectedEntry_;
    RowsModel* types_;
    RowsModel* chips_;
    RowsModel* entries_;
};

}  // namespace vm::ui
