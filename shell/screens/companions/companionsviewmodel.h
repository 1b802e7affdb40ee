#pragma once
// The companions of one hero (tab "Существа"): each a creature stat block with the
// companion's own name, hit points, "активно" mark and link note, the bestiary
// picker, and removal. Entries whose creature left the Library stay stored but are
// not shown; every action names the stored index of its entry.
#include "shell/heroscreen.h"
#include "shell/rowsmodel.h"

#include <QVariantMap>

namespace vm::ui {

class CompanionsViewModel : public HeroScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("shell/rowsmodel.h")
    Q_PROPERTY(bool pickerOpen READ pickerOpen WRITE setPickerOpen NOTIFY refreshed)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY refreshed)
    // index (stored), block (the stat block with the entry's name, hp, summoned,
    // link, hpKnown), editing
    Q_PROPERTY(vm::ui::RowsModel* companions READ companions CONSTANT)
    // creatureId, name, line: the picker's first 30 matches
    Q_PROPERTY(vm::ui::RowsModel* found READ found CONSTANT)

public:
    explicit CompanionsViewModel(QObject* parent = nullptr);
    explicit CompanionsViewModel(App* app, QObject* parent = nullptr);

    bool pickerOpen() const { return pickerOpen_; }
    void setPickerOpen(bool open);
    QString search() const { return search_; }
    void setSearch(const QString& text);
    RowsModel* companions() const { return companions_; }
    RowsModel* found() const { return found_; }

    Q_INVOKABLE void add(const QString& creatureId);
    Q_INVOKABLE void remove(int index);
    // "−" and "+": one hit point down or up, held within 0..max.
    Q_INVOKABLE void stepHp(int index, int delta);
    // Damage or healing by a typed amount (1..9999). Returns the message to show
    // under the field; empty when the amount was taken.
    Q_INVOKABLE QString changeHp(int index, const QString& amount, bool heal);
    Q_INVOKABLE void toggleEditing(int index);
    // A blank name goes back to the creature's.
    Q_INVOKABLE void setName(int index, const QString& name);
    Q_INVOKABLE void setSummoned(int index, bool on);
    Q_INVOKABLE void setLink(int index, const QString& link);

protected:
    void refresh() override;

private:
    void build();
    void buildFound();
    // The entries as stored, changed by `edit` at `index` and written back whole.
    template <class Fn> void editEntry(int index, Fn edit);
    // A text field of the entry: blank removes it.
    void setText(int index, std::optional<std::string> CompanionEntry::*field, const QString& text);

    RowsModel* companions_;
    RowsModel* found_;
    bool pickerOpen_ = false;
    QString search_;
    int editing_ = -1;
};

}  // namespace vm::ui
