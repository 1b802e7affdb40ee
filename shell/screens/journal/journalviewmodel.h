#pragma once
// The journal of one hero: the notes newest first, and the editor of one note (a
// draft: nothing is stored until it is saved; going back drops it).
#include "shell/heroscreen.h"
#include "shell/rowsmodel.h"

#include <functional>

namespace vm::ui {

class JournalViewModel : public HeroScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("shell/rowsmodel.h")
    // entryId, title, date ("15 дек. 2026"), preview (the text; empty without one)
    Q_PROPERTY(vm::ui::RowsModel* entries READ entries CONSTANT)
    Q_PROPERTY(bool editing READ editing NOTIFY refreshed)
    // The draft is a note that is already stored (it can be deleted).
    Q_PROPERTY(bool stored READ stored NOTIFY refreshed)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY refreshed)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY refreshed)

public:
    explicit JournalViewModel(QObject* parent = nullptr);
    explicit JournalViewModel(App* app, QObject* parent = nullptr);

    RowsModel* entries() const { return entries_; }
    bool editing() const { return editing_; }
    bool stored() const;
    QString title() const { return title_; }
    void setTitle(const QString& t);
    QString text() const { return text_; }
    void setText(const QString& t);

    Q_INVOKABLE void newEntry();
    Q_INVOKABLE void open(const QString& id);
    Q_INVOKABLE void back();
    Q_INVOKABLE void save();
    Q_INVOKABLE void remove();

    // Tests fix the time (milliseconds since the epoch).
    void setClock(std::function<long long()> clock) { clock_ = std::move(clock); }

protected:
    void refresh() override;

private:
    void build();
    std::vector<JournalEntry> journal() const;

    RowsModel* entries_;
    bool editing_ = false;
    std::string draftId_;
    QString title_, text_;
    std::function<long long()> clock_;
};

}  // namespace vm::ui
