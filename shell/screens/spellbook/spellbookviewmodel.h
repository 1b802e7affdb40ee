#pragma once
// The spellbook of one hero (tab "Заклинания"): every Library spell with the hero's
// status, the filters and the search, the learn/prepare mode with its counter, the
// selected spell of the wide layout and the spell opened in the detail overlay.
// The rows (status, search form, card content) are built once per hero or Library
// change; a keystroke only filters them.
#include "engine/spellbook.h"
#include "shell/heroscreen.h"
#include "shell/rowsmodel.h"

#include <QVariantMap>

#include <vector>

namespace vm::ui {

class SpellbookViewModel : public HeroScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("shell/rowsmodel.h")
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY refreshed)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY refreshed)
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY refreshed)
    Q_PROPERTY(QString scope READ scope WRITE setScope NOTIFY refreshed)
    Q_PROPERTY(bool onlyAvailable READ onlyAvailable WRITE setOnlyAvailable NOTIFY refreshed)
    Q_PROPERTY(bool editMode READ editMode WRITE setEditMode NOTIFY refreshed)
    // shown, button, counter, over, cantrips (empty without a cantrip table),
    // cantripsOver, hint, note
    Q_PROPERTY(QVariantMap editBlock READ editBlock NOTIFY refreshed)
    Q_PROPERTY(QString countLine READ countLine NOTIFY refreshed)
    Q_PROPERTY(int openCount READ openCount NOTIFY refreshed)
    // How many filters differ from the defaults (chips lit, source, scope, the switch)
    Q_PROPERTY(int activeFilters READ activeFilters NOTIFY refreshed)
    // level, label, on
    Q_PROPERTY(vm::ui::RowsModel* circles READ circles CONSTANT)
    // key, label, on
    Q_PROPERTY(vm::ui::RowsModel* schools READ schools CONSTANT)
    Q_PROPERTY(vm::ui::RowsModel* tags READ tags CONSTANT)
    Q_PROPERTY(vm::ui::RowsModel* classes READ classes CONSTANT)
    // spellId, name, level, school, line, status, unlockLevel, offList, concentration,
    // ritual, source, details, tags, stats, text, pick, selected
    Q_PROPERTY(vm::ui::RowsModel* spells READ spells CONSTANT)
    Q_PROPERTY(QString selected READ selected WRITE setSelected NOTIFY refreshed)
    // The selected spell's row while it passes the filters; empty otherwise.
    Q_PROPERTY(QVariantMap selectedRow READ selectedRow NOTIFY refreshed)
    Q_PROPERTY(QString opened READ opened NOTIFY refreshed)
    Q_PROPERTY(QString openedStatus READ openedStatus NOTIFY refreshed)
    Q_PROPERTY(int openedUnlock READ openedUnlock NOTIFY refreshed)

public:
    explicit SpellbookViewModel(QObject* parent = nullptr);
    explicit SpellbookViewModel(App* app, QObject* parent = nullptr);

    QString subtitle() const { return subtitle_; }
    QString search() const { return QString::fromStdString(filter_.search); }
    void setSearch(const QString& text);
    QString source() const { return QString::fromStdString(filter_.source); }
    void setSource(const QString& key);
    QString scope() const { return QString::fromStdString(filter_.scope); }
    void setScope(const QString& key);
    bool onlyAvailable() const { return filter_.onlyAvailable; }
    void setOnlyAvailable(bool on);
    bool editMode() const { return filter_.editMode; }
    void setEditMode(bool on);
    QVariantMap editBlock() const { return editBlock_; }
    QString countLine() const { return countLine_; }
    int openCount() const { return openCount_; }
    int activeFilters() const {
        return static_cast<int>(filter_.circles.size() + filter_.schools.size() + filter_.tags.size() +
                                filter_.classes.size()) +
               (filter_.source != "all") + (filter_.scope != "mine") + filter_.onlyAvailable;
    }
    RowsModel* circles() const { return circles_; }
    RowsModel* schools() const { return schools_; }
    RowsModel* tags() const { return tags_; }
    RowsModel* classes() const { return classes_; }
    RowsModel* spells() const { return spells_; }
    QString selected() const { return selected_; }
    void setSelected(const QString& id);
    QVariantMap selectedRow() const { return selectedRow_; }
    QString opened() const { return opened_; }
    QString openedStatus() const { return openedStatus_; }
    int openedUnlock() const { return openedUnlock_; }

    Q_INVOKABLE void toggleCircle(int level);
    Q_INVOKABLE void toggleSchool(const QString& key);
    Q_INVOKABLE void toggleTag(const QString& tag);
    Q_INVOKABLE void toggleClass(const QString& classId);
    // The pick button of a spell: learn, prepare or drop.
    Q_INVOKABLE void pick(const QString& spellId);
    // The second button of a wizard's book spell: out of the book.
    Q_INVOKABLE void unpick(const QString& spellId);
    Q_INVOKABLE void open(const QString& spellId);
    Q_INVOKABLE void close() { open(QString()); }

    // The tag chips, in their order.
    static const QStringList& tagWords();

protected:
    void refresh() override;

private:
    void rebuild();     // the rows: after a hero or Library change
    // Stores what `patchOf` makes of the row of `spellId`, in edit mode only.
    void storeEdit(const QString& spellId, Json (*patchOf)(const Character&, const SpellbookRow&, const SpellbookCaster&));
    void refilter();      // the list: after a filter change (a keystroke)
    void updateChips();   // the chips' on states and the edit button
    void changed();       // filter changed: refilter and tell the views
    void chipsChanged();  // a chip or the edit mode changed
    QVariantMap cardRow(const SpellbookRow& row) const;

    RowsModel* circles_;
    RowsModel* schools_;
    RowsModel* tags_;
    RowsModel* classes_;
    RowsModel* spells_;
    SpellFilter filter_;
    std::vector<SpellbookRow> rows_;
    std::vector<QVariantMap> cards_;  // one per row, built with the rows
    SpellbookCaster caster_;
    std::vector<int> levels_;  // the circles present in the Library
    std::vector<ClassOption> classOptions_;
    QString subtitle_, countLine_, selected_, opened_, openedStatus_;
    int openCount_ = 0;
    int openedUnlock_ = 0;
    QVariantMap editBlock_, selectedRow_;
};

}  // namespace vm::ui
