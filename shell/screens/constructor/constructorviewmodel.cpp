/*
 * Lists the user's own records by kind under a search, switches between the sub-screens, and runs
 * deletion, export, import and the clean-up of repeats. When the app reports a Library change,
 * reload() works out which records are the user's, then rebuild() makes the section rows and emits
 * changed, the one signal the properties share. A new search or selection needs only rebuild().
 * removeRepeats() works on the groups findRepeats() left behind, so the search has to come first.
 * Results and failures of the longer actions reach the user through message_.
 */
#include "constructorviewmodel.h"

#include "shell/guard.h"

#include "core/appstate.h"
#include "core/storage.h"
#include "engine/editor.h"
#include "shell/app.h"
#include "shell/filechooser.h"
#include "shell/qstr.h"

#include <QDateTime>


namespace vm::ui {

namespace {
QString k(const char* s) { return QString::fromUtf8(s); }

// Adds up the arrays of the known pack fields: 3 records in one and 2 in another give 5. A missing
// `templates` object or a missing array counts as nothing.
int packRecords(const Json& pack) {
    int n = 0;
    if (const Json* templates = js::object(pack, "templates"))
        for (const auto& f : kPackFields)
            if (const Json* a = js::array(*templates, f.field)) n += static_cast<int>(a->size());
    return n;
}
}  // namespace

ConstructorViewModel::ConstructorViewModel(QObject* parent) : ConstructorViewModel(App::instance(), parent) {}

ConstructorViewModel::ConstructorViewModel(App* app, QObject* parent)
    : QObject(parent),
      app_(app),
      sections_(new RowsModel({k("list"), k("kind"), k("title"), k("count"), k("rows"), k("selected")}, this)) {
    // Without an app the screen still works, with no sections.
    if (app_)
        connect(app_, &App::stateChanged, this, [this](unsigned flags, const QString&) {
            // `flags` is a bit set; changes that do not touch the Library leave the lists as they
            // are.
            if (flags & kChangedLibrary) reload();
        });
    reload();
}

bool ConstructorViewModel::hasLibrary() const { return app_ && app_->library(); }

void ConstructorViewModel::reload() {
    guarded("ConstructorViewModel::reload", [&] {
        const LibraryPtr lib = app_ ? app_->library() : nullptr;
        const AppState* state = app_ ? app_->state() : nullptr;
        // Built from nothing each time, so the ids of deleted records drop out.
        stored_.clear();
        // A record is the user's own when the store holds it: the Library's record is
        // not the compiled-in one.
        if (lib && state)
            for (TemplateKind kind : kAllKinds) {
                // The check below compares the objects, not their contents: a user's record that
                // takes over a built-in id counts as stored even if its text is the same.
                const IdMap& builtin = state->builtin().of(kind);
                for (const auto& t : lib->of(kind))
                    if (builtin.getPtr(t->id) != t) stored_.insert(t->id);
            }
        rebuild();
    });
}

void ConstructorViewModel::rebuild() {
    const LibraryPtr lib = app_ ? app_->library() : nullptr;
    QList<QVariantMap> rows;
    if (lib) {
        for (const ConstructorSection& s : constructorSections(*lib, stored_, search_.toStdString())) {
            QVariantList list;
            for (const auto& r : s.rows)
                list << QVariantMap{{k("id"), qstr(r.id)}, {k("name"), qstr(r.name)}, {k("subtitle"), qstr(r.subtitle)}};
            // `selected` is part of the row, which is why a new selection has to rebuild the rows
            // and not just emit changed.
            rows.push_back({{k("list"), qstr(s.list)},
                            {k("kind"), qstr(kindKey(s.kind))},
                            {k("title"), qstr(s.title)},
                            {k("count"), static_cast<int>(s.rows.size())},
                            {k("rows"), list},
                            {k("selected"), selectedList_ == qstr(s.list)}});
        }
    }
    // The rows are set before the signal, so whoever handles it already reads the new lists.
    // Without a Library they are empty.
    sections_->setRows(rows);
    Q_EMIT changed();
}

void ConstructorViewModel::setSearch(const QString& text) {
    guarded("ConstructorViewModel::setSearch", [&] {
        if (text == search_) return;
        search_ = text;
        rebuild();
    });
}

void ConstructorViewModel::setSelectedList(const QString& list) {
    guarded("ConstructorViewModel::setSelectedList", [&] {
        if (list == selectedList_) return;
        selectedList_ = list;
        rebuild();
    });
}

// The bulk import is tested first because it has a title but is not opened as a kind. A mode that
// is no kind key gives an empty title.
QString ConstructorViewModel::editorTitle() const {
    if (mode_ == k("bulk")) return k("Массовый импорт");
    auto kind = kindFromKey(mode_.toStdString());
    return kind ? qstr(kindRussian(*kind)) : QString();
}

void ConstructorViewModel::open(const QString& kind, const QString& id) {
    guarded("ConstructorViewModel::open", [&] {
        // An unknown kind leaves the current sub-screen in place. The id is not checked, since an
        // empty one means a new record.
        if (!kindFromKey(kind.toStdString())) return;
        mode_ = kind;
        editId_ = id;
        Q_EMIT changed();
    });
}

void ConstructorViewModel::openBulk() {
    guarded("ConstructorViewModel::openBulk", [&] {
        mode_ = k("bulk");
        // Drops the record of the editor shown before, so editId never names a record outside an
        // editor.
        editId_.clear();
        Q_EMIT changed();
    });
}

void ConstructorViewModel::home() {
    guarded("ConstructorViewModel::home", [&] {
        mode_ = k("home");
        editId_.clear();
        Q_EMIT changed();
    });
}

void ConstructorViewModel::remove(const QString& kind, const QString& id) {
    guarded("ConstructorViewModel::remove", [&] {
        auto k2 = kindFromKey(kind.toStdString());
        AppState* state = app_ ? app_->state() : nullptr;
        if (!k2 || !state) return;
        // A failed deletion puts the error's own text on the screen; a successful one leaves the
        // message as it was.
        try {
            state->deleteTemplateAndReload(*k2, id.toStdString());
        } catch (const std::exception& e) {
            message_ = QString::fromUtf8(e.what());
            Q_EMIT changed();
        }
    });
}

void ConstructorViewModel::exportLibrary() {
    guarded("ConstructorViewModel::exportLibrary", [&] {
        AppState* state = app_ ? app_->state() : nullptr;
        if (!state) return;
        try {
            const Json pack = state->storage().exportLibrary("Библиотека Вельморы");
            // Counted before the dialog, so with nothing to export the user is not asked for a
            // file.
            const int total = packRecords(pack);
            if (total == 0) {
                message_ = k("Пока нечего выгружать — библиотека пуста.");
            } else {
                // The first value picks a save dialog; the import passes false for an open one.
                // The suggested file name is made from the current time.
                const QString path = chooseFile({true, k("Выгрузить библиотеку"), k("Файлы JSON (*.json)"),
                                                 qstr(libraryFileName(QDateTime::currentMSecsSinceEpoch()))});
                if (path.isEmpty()) {
                    message_ = k("Выгрузка отменена — файл не записан.");
                } else {
                    // The success message follows the write, so an exception here leaves only the
                    // error text.
                    writeTextFile(path.toStdString(), dumpFile(pack));
                    message_ = k("Выгружено записей: %1.").arg(total);
                }
            }
        } catch (const std::exception& e) {
            logExchangeDetail(e);
            message_ = QString::fromUtf8(e.what());
        }
        Q_EMIT changed();
    });
}

void ConstructorViewModel::importLibrary() {
    guarded("ConstructorViewModel::importLibrary", [&] {
        AppState* state = app_ ? app_->state() : nullptr;
        if (!state) return;
        const QString path = chooseFile({false, k("Загрузить библиотеку"), k("Файлы JSON (*.json)"), {}});
        // An empty path means the dialog was cancelled, and the store has not been touched yet.
        if (path.isEmpty()) {
            message_ = k("Загрузка отменена — библиотека не изменилась.");
            Q_EMIT changed();
            return;
        }
        try {
            // The file is read and parsed in full before importPack() is called, so a file that
            // fails either step changes nothing in the store.
            const Json pack = parsePackText(readTextFile(path.toStdString(), "Не удалось загрузить файл"));
            const ImportCounts counts = state->storage().importPack(pack);
            // The import goes straight to the storage, so the Library in memory has to be loaded
            // again to show the new records.
            state->reloadLibrary();
            message_ = k("Загружено записей: %1.").arg(counts.total());
        } catch (const std::exception& e) {
            logExchangeDetail(e);
            // An exception may carry an empty text; the fallback keeps the message from being
            // blank.
            message_ = e.what()[0] ? QString::fromUtf8(e.what()) : k("Не удалось загрузить файл");
        }
        Q_EMIT changed();
    });
}

void ConstructorViewModel::findRepeats() {
    guarded("ConstructorViewModel::findRepeats", [&] {
        const LibraryPtr lib = app_ ? app_->library() : nullptr;
        if (!lib) return;
        repeats_ = findRepeatGroups(*lib, stored_);
        // Lets the view tell "searched and found none" from "not searched yet", as repeats_ is
        // empty in both cases.
        repeatsSearched_ = true;
        message_.clear();
        Q_EMIT changed();
    });
}

// `ids` holds only the copies to delete, not the kept record: three equal records in a group give
// two ids and the line "лишних копий: 2".
QVariantList ConstructorViewModel::repeatLines() const {
    QVariantList out;
    for (const auto& g : repeats_) {
        const auto n = g.ids.size();
        out << QVariantMap{{k("name"), qstr(g.name)},
                           {k("line"), n == 1 ? k("лишняя копия") : k("лишних копий: %1").arg(n)}};
    }
    return out;
}

// The number of records to be deleted, not of groups: groups with 2 and 1 extra copies give 3.
int ConstructorViewModel::repeatCount() const {
    int n = 0;
    for (const auto& g : repeats_) n += static_cast<int>(g.ids.size());
    return n;
}

void ConstructorViewModel::removeRepeats() {
    guarded("ConstructorViewModel::removeRepeats", [&] {
        AppState* state = app_ ? app_->state() : nullptr;
        if (!state || removing_) return;
        // Set and announced before the work, so the view can show it and a second call made
        // meanwhile returns at once.
        removing_ = true;
        Q_EMIT changed();
        int removed = 0;
        try {
            for (const auto& g : repeats_) {
                for (const auto& id : g.ids) {
                    // Heroes first: what they carry, know or are made of follows the kept record.
                    const std::vector<Character> heroes = state->characters();
                    // The loop walks a copy, so upsert() may change the stored heroes meanwhile.
                    // The copy is taken anew for each id, so a hero who refers to several repeats
                    // keeps the earlier corrections. Only heroes that changed are written.
                    for (Character c : heroes)
                        if (repointReferences(c, g.kind, id, g.keepId)) state->upsert(c);
                    // Deleted only after every hero points at the kept record, so a failure in
                    // between leaves no reference to a record already gone.
                    state->deleteTemplateAndReload(g.kind, id);
                    ++removed;
                }
            }
            message_ = k("Удалено повторов: %1.").arg(removed);
        } catch (const std::exception& e) {
            // A failure stops the run, but the repeats deleted before it stay deleted; the message
            // then holds the error and not the count.
            message_ = QString::fromUtf8(e.what());
        }
        // Cleared after success and failure alike, because some of the ids may no longer exist.
        // Another run needs a new search.
        repeats_.clear();
        removing_ = false;
        Q_EMIT changed();
    });
}

}  // namespace vm::ui
