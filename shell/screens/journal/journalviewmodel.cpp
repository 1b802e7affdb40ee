/*
 * Lists a hero's journal and edits one entry at a time in a draft held apart from the stored
 * journal. newEntry or open fills the draft, setTitle and setText change it, and save, remove or
 * back ends it. Only save and remove write, each by building a complete new list and handing it to
 * the app state. editing_ tells whether a draft is open, and draftId_ links it to its stored
 * entry, if there is one.
 */
#include "journalviewmodel.h"

#include "shell/guard.h"

#include "core/appstate.h"
#include "core/ids.h"
#include "engine/journal.h"
#include "shell/app.h"
#include "shell/qstr.h"

#include <QDateTime>
#include <QLocale>

namespace vm::ui {

namespace {
QString k(const char* s) { return QString::fromUtf8(s); }
}  // namespace

JournalViewModel::JournalViewModel(QObject* parent) : JournalViewModel(App::instance(), parent) {}

JournalViewModel::JournalViewModel(App* app, QObject* parent)
    : HeroScreenModel(app, parent),
      entries_(new RowsModel({k("entryId"), k("title"), k("date"), k("preview")}, this)),
      clock_([] { return QDateTime::currentMSecsSinceEpoch(); }) {
    // The draft must not outlive the hero it was begun for, or save would write it into the next
    // hero's journal.
    connect(this, &HeroScreenModel::heroIdChanged, this, [this] {
        editing_ = false;
        draftId_.clear();
        title_.clear();
        text_.clear();
        build();
        Q_EMIT refreshed();
    });
}

// Rebuilds the list alone, so a refresh during editing leaves the typed title and text untouched.
void JournalViewModel::refresh() { build(); }

// Returns a copy, empty when there is no hero or no journal, so callers can loop over it without
// further checks.
std::vector<JournalEntry> JournalViewModel::journal() const {
    const Character* c = hero();
    return c && c->journal ? *c->journal : std::vector<JournalEntry>{};
}

void JournalViewModel::build() {
    static const QLocale ru(QLocale::Russian, QLocale::Russia);
    QList<QVariantMap> rows;
    for (const JournalEntry& e : journalNewestFirst(journal()))
        rows.push_back({{k("entryId"), qstr(e.id)},
                        {k("title"), qstr(e.title)},
                        {k("date"), ru.toString(QDateTime::fromMSecsSinceEpoch(e.ts).date(), QStringLiteral("d MMM yyyy"))},
                        {k("preview"), qstr(e.text)}});
    entries_->setRows(rows);
}

// False for a draft from newEntry until it is saved, because its id is not in the journal yet.
bool JournalViewModel::stored() const {
    const auto list = journal();
    return editing_ && std::any_of(list.begin(), list.end(), [&](const JournalEntry& e) { return e.id == draftId_; });
}

void JournalViewModel::setTitle(const QString& t) {
    guarded("JournalViewModel::setTitle", [&] {
        if (t == title_) return;
        title_ = t;
        Q_EMIT refreshed();
    });
}

void JournalViewModel::setText(const QString& t) {
    guarded("JournalViewModel::setText", [&] {
        if (t == text_) return;
        text_ = t;
        Q_EMIT refreshed();
    });
}

void JournalViewModel::newEntry() {
    guarded("JournalViewModel::newEntry", [&] {
        if (!hero()) return;
        editing_ = true;
        // The id is chosen now but nothing is written, so leaving through back drops the new entry
        // without a trace.
        draftId_ = newId("jr");
        title_.clear();
        text_.clear();
        Q_EMIT refreshed();
    });
}

void JournalViewModel::open(const QString& id) {
    guarded("JournalViewModel::open", [&] {
        for (const JournalEntry& e : journal())
            if (qstr(e.id) == id) {
                editing_ = true;
                draftId_ = e.id;
                title_ = qstr(e.title);
                text_ = qstr(e.text);
                Q_EMIT refreshed();
                return;
            }
    });
}

void JournalViewModel::back() {
    guarded("JournalViewModel::back", [&] {
        // The title and text may stay behind, since newEntry and open both overwrite them before
        // the next edit.
        editing_ = false;
        draftId_.clear();
        Q_EMIT refreshed();
    });
}

void JournalViewModel::save() {
    guarded("JournalViewModel::save", [&] {
        const Character* c = hero();
        if (!editing_ || !c || !app() || !app()->state()) return;
        JournalEntry entry;
        for (const JournalEntry& e : journal())
            if (e.id == draftId_) entry = e;  // keeps what the editor does not show
        entry.id = draftId_;
        entry.title = title_.toStdString();
        entry.text = text_.toStdString();
        // The new list is built while draftId_ and the draft are intact. The state is told last,
        // so anything that reacts to the change finds the editor already closed.
        const auto next = saveJournalEntry(journal(), std::move(entry), clock_());
        editing_ = false;
        draftId_.clear();
        app()->state()->setJournal(c->id, next);
    });
}

void JournalViewModel::remove() {
    guarded("JournalViewModel::remove", [&] {
        const Character* c = hero();
        // A draft that was never saved has nothing to remove, so the call leaves it open.
        if (!stored() || !c || !app() || !app()->state()) return;
        // The id is needed here, so the list is computed before the draft is cleared.
        const auto next = removeJournalEntry(journal(), draftId_);
        editing_ = false;
        draftId_.clear();
        app()->state()->setJournal(c->id, next);
    });
}

}  // namespace vm::ui
