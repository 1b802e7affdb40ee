#pragma once
// One template editor (any of the nine kinds): the form
// of the record being edited (or of a new one), its row lists, the checks shown
// under the fields, the pasted-text import, and saving. The form lives here only;
// nothing is stored until `save`.
#include "core/json.h"
#include "core/templates.h"
#include "shell/rowsmodel.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace vm::ui {

class App;

class EditorViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("shell/rowsmodel.h")
    // The kind key ("spell", "item", ...) and the id of the record to edit (empty
    // for a new one). Setting either refills the form.
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY loaded)
    Q_PROPERTY(QString recordId READ recordId WRITE setRecordId NOTIFY loaded)
    Q_PROPERTY(bool isNew READ isNew NOTIFY loaded)
    Q_PROPERTY(bool supported READ supported NOTIFY loaded)
    Q_PROPERTY(QString title READ title NOTIFY loaded)         // "Заклинание"
    Q_PROPERTY(QString saveLabel READ saveLabel NOTIFY loaded)  // "Создать заклинание" | "Сохранить изменения"
    // The form's plain values by key (texts, switches, chosen lists).
    Q_PROPERTY(QVariantMap form READ form NOTIFY formChanged)
    // Field key -> the Russian error shown under it ("damageFormula").
    Q_PROPERTY(QVariantMap errors READ errors NOTIFY formChanged)
    Q_PROPERTY(QString blocker READ blocker NOTIFY formChanged)  // why saving is off; empty when on
    Q_PROPERTY(QStringList notes READ notes NOTIFY formChanged)   // the feat's captured values
    Q_PROPERTY(QString warning READ warning NOTIFY formChanged)   // the invocation's spell id
    // Row lists; every row has row (its position), name, text, kind, target, value, targetOptions, error.
    Q_PROPERTY(vm::ui::RowsModel* modifiers READ modifiers CONSTANT)
    Q_PROPERTY(vm::ui::RowsModel* traits READ traits CONSTANT)
    Q_PROPERTY(vm::ui::RowsModel* actions READ actions CONSTANT)
    Q_PROPERTY(vm::ui::RowsModel* resources READ resources CONSTANT)
    Q_PROPERTY(vm::ui::RowsModel* features READ features CONSTANT)
    // Subraces carry their six bonus fields and their own `traits` ({name, text}).
    Q_PROPERTY(vm::ui::RowsModel* subraces READ subraces CONSTANT)

public:
    explicit EditorViewModel(QObject* parent = nullptr);
    explicit EditorViewModel(App* app, QObject* parent = nullptr);

    QString kind() const { return kind_; }
    void setKind(const QString& kind);
    QString recordId() const { return recordId_; }
    void setRecordId(const QString& id);
    bool isNew() const { return !edited_; }
    bool supported() const;
    QString title() const;
    QString saveLabel() const;
    QVariantMap form() const { return formMap_; }
    QVariantMap errors() const { return errors_; }
    QString blocker() const { return blocker_; }
    QStringList notes() const { return notes_; }
    QString warning() const { return warning_; }
    RowsModel* modifiers() const { return modifiers_; }
    RowsModel* traits() const { return traits_; }
    RowsModel* actions() const { return actions_; }
    RowsModel* resources() const { return resources_; }
    RowsModel* features() const { return features_; }
    RowsModel* subraces() const { return subraces_; }

    // A plain value (the field's filter applies to texts).
    Q_INVOKABLE void set(const QString& key, const QVariant& value);
    // Switches one value of a chosen list (chip groups).
    Q_INVOKABLE void toggle(const QString& key, const QString& value);
    Q_INVOKABLE void setRow(const QString& list, int index, const QString& key, const QVariant& value);
    Q_INVOKABLE void addRow(const QString& list);
    Q_INVOKABLE void removeRow(const QString& list, int index);
    // Rows inside a row (a subrace's traits).
    Q_INVOKABLE void setSubRow(const QString& list, int index, const QString& sub, int subIndex, const QString& key,
                               const QVariant& value);
    Q_INVOKABLE void addSubRow(const QString& list, int index, const QString& sub);
    Q_INVOKABLE void removeSubRow(const QString& list, int index, const QString& sub, int subIndex);
    // Choices of a select or chip group as {value, text}.
    Q_INVOKABLE QVariantList options(const QString& list) const;
    // Fills the form from a pasted text; false when the text is blank.
    Q_INVOKABLE bool applyImport(const QString& text);
    // Stores the record and reports `done`; false (nothing stored) while blocked.
    Q_INVOKABLE bool save();

    // The id the last save stored.
    QString savedId() const { return savedId_; }

Q_SIGNALS:
    void loaded();
    void formChanged();
    void done();

private:
    void load();
    void update();  // the form changed: maps, rows, checks
    RowsModel* listModel(const QString& list) const;
    Json* subRows(const QString& list, int index, const QString& sub);
    std::optional<TemplateKind> templateKind() const;

    App* app_ = nullptr;
    QString kind_, recordId_, savedId_;
    std::optional<Template> edited_;
    Json form_ = Json::object();
    QVariantMap formMap_, errors_;
    QString blocker_, warning_;
    QStringList notes_;
    RowsModel* modifiers_;
    RowsModel* traits_;
    RowsModel* actions_;
    RowsModel* resources_;
    RowsModel* features_;
    RowsModel* subraces_;
};

}  // namespace vm::ui
