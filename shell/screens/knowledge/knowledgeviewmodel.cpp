/*
 * Turns the Library's entries of one type into rows for a list view, with type tabs, filter chips
 * and a selection beside it. A Library change or a new type goes through rebuild, which caches the
 * entries and their rows and then runs updateChips and refilter. Search, source, sort and
 * selection touch the query or the selected id and go straight to refilter, which works on that
 * cache. The single signal, changed, leaves from the end of refilter, so whatever a view reads has
 * to be updated before that call.
 */
#include "knowledgeviewmodel.h"

#include "shell/guard.h"

#include "core/appstate.h"
#include "shell/app.h"
#include "shell/qstr.h"

namespace vm::ui {

namespace {
QString k(const char* s) { return QString::fromUtf8(s); }
}  // namespace

KnowledgeViewModel::KnowledgeViewModel(QObject* parent) : KnowledgeViewModel(App::instance(), parent) {}

KnowledgeViewModel::KnowledgeViewModel(App* app, QObject* parent)
    : QObject(parent),
      app_(app),
      types_(new RowsModel({k("key"), k("label"), k("icon"), k("count"), k("on")}, this)),
      chips_(new RowsModel({k("key"), k("label"), k("on")}, this)),
      entries_(new RowsModel({k("entryId"), k("name"), k("summary"), k("builtin"), k("selected")}, this)) {
    // Without an App there is nothing to listen to: the type rows then show a count of 0 and the
    // entry list stays empty.
    if (app_)
        connect(app_, &App::stateChanged, this, [this](unsigned flags, const QString&) {
            // The flags are a bit mask; changes that leave the Library alone do not cost a
            // rebuild.
            if (flags & kChangedLibrary) rebuild();
        });
    // Fills the models at once, so a view has its rows before the first state change arrives.
    rebuild();
}

// Empty when the type key is not a known one.
QString KnowledgeViewModel::kind() const {
    const KbType* t = findKbType(type_.toStdString());
    return t ? qstr(kindKey(t->kind)) : QString();
}

void KnowledgeViewModel::rebuild() {
    guarded("KnowledgeViewModel::rebuild", [&] {
        const LibraryPtr lib = app_ ? app_->library() : nullptr;
        const AppState* state = app_ ? app_->state() : nullptr;
        // Null for an unknown key; no type row is then marked on and no entries are listed.
        const KbType* type = findKbType(type_.toStdString());
        QList<QVariantMap> typeRows;
        for (const KbType& t : kbTypes())
            typeRows.push_back({{k("key"), qstr(t.key)},
                                {k("label"), qstr(t.label)},
                                {k("icon"), qstr(t.icon)},
                                {k("count"), lib ? static_cast<int>(kbCount(*lib, t.kind)) : 0},
                                {k("on"), type && t.key == type->key}});
        types_->setRows(typeRows);

        // Cleared before the check below, so losing the Library or the state empties the view
        // instead of leaving the previous entries.
        list_ = {};
        rows_.clear();
        if (lib && state && type) {
            list_ = kbList(*lib, state->builtin(), type->kind);
            rows_.reserve(list_.entries.size());
            // Keeps rows_ parallel to list_.entries: refilter uses the positions returned by
            // kbFilter as indexes into rows_.
            for (const KbEntry& e : list_.entries) {
                QVariantMap row{{k("entryId"), qstr(e.t->id)},
                                {k("name"), qstr(e.t->name)},
                                {k("summary"), qstr(e.summary)},
                                {k("builtin"), e.builtin},
                                {k("selected"), false}};
                rows_.push_back(std::move(row));
            }
        }
        // The chips go first because refilter ends with the signal.
        updateChips();
        refilter();
    });
}

void KnowledgeViewModel::updateChips() {
    QList<QVariantMap> chipRows;
    for (const KbChip& c : list_.chips)
        chipRows.push_back({{k("key"), qstr(c.key)}, {k("label"), qstr(c.label)}, {k("on"), query_.chips.count(c.key) > 0}});
    chips_->setRows(chipRows);
}

// Copies the cached rows that pass the query and marks the selected one in the copy, so the cached
// rows keep selected at false and can be reused for the next keystroke.
void KnowledgeViewModel::refilter() {
    const std::vector<std::size_t> shown = kbFilter(list_, query_);
    QList<QVariantMap> rows;
    rows.reserve(static_cast<qsizetype>(shown.size()));
    // A selected entry that the filters hide leaves this map empty, while selected_ keeps its id;
    // the entry is selected again once the filters let it through.
    selectedEntry_.clear();
    for (std::size_t i : shown) {
        QVariantMap row = rows_[i];
        const bool isSelected = !selected_.isEmpty() && row.value(k("entryId")).toString() == selected_;
        row[k("selected")] = isSelected;
        if (isSelected)
            selectedEntry_ = {{k("entryId"), row.value(k("entryId"))},
                              {k("name"), row.value(k("name"))},
                              {k("builtin"), row.value(k("builtin"))}};
        rows.push_back(std::move(row));
    }
    entries_->setRows(rows);
    foundLine_ = QStringLiteral("Найдено: %1").arg(shown.size());
    Q_EMIT changed();
}

void KnowledgeViewModel::setType(const QString& key) {
    guarded("KnowledgeViewModel::setType", [&] {
        // An unknown key changes nothing, so the current type and its filters remain.
        if (!findKbType(key.toStdString())) return;
        type_ = key;
        // A new type starts without selection, search or chips; the sort and the
        // source stay.
        selected_.clear();
        query_.search.clear();
        query_.chips.clear();
        // A full rebuild, since both the entries and the chips on offer depend on the type.
        rebuild();
    });
}

void KnowledgeViewModel::setSearch(const QString& text) {
    guarded("KnowledgeViewModel::setSearch", [&] {
        // Text that is already set ends here without a signal, so a field bound both ways does not
        // trigger itself again.
        if (text.toStdString() == query_.search) return;
        query_.search = text.toStdString();
        refilter();
    });
}

void KnowledgeViewModel::setSource(const QString& key) {
    guarded("KnowledgeViewModel::setSource", [&] {
        // Other keys are ignored and the present source stays in force.
        if (key != k("all") && key != k("srd") && key != k("import") && key != k("home")) return;
        query_.source = key.toStdString();
        refilter();
    });
}

void KnowledgeViewModel::setDescending(bool on) {
    guarded("KnowledgeViewModel::setDescending", [&] {
        query_.descending = on;
        refilter();
    });
}

void KnowledgeViewModel::setSelected(const QString& id) {
    guarded("KnowledgeViewModel::setSelected", [&] {
        selected_ = selected_ == id ? QString() : id;  // a second tap closes it
        refilter();
    });
}

void KnowledgeViewModel::toggleChip(const QString& key) {
    guarded("KnowledgeViewModel::toggleChip", [&] {
        const std::string c = key.toStdString();
        // erase returns how many keys it removed: 0 means the chip was off, so it is switched on;
        // 1 means it was on and is now off.
        if (!query_.chips.erase(c)) query_.chips.insert(c);
        updateChips();
        refilter();
    });
}

// Searches all entries of the current type, including those the filters hide. The pointer leads
// into list_, so it must not be used after a rebuild has replaced the list.
const KbEntry* KnowledgeViewModel::entry(const QString& id) const {
    for (const KbEntry& e : list_.entries)
        if (qstr(e.t->id) == id) return &e;
    return nullptr;
}

QString KnowledgeViewModel::deleteQuestion(const QString& id) const {
    return guarded("KnowledgeViewModel::deleteQuestion", [&]() -> QString {
        const KbEntry* e = entry(id);
        // An id that is not in the current type gives an empty question.
        return e ? QStringLiteral("Удалить «%1»? Отменить нельзя.").arg(qstr(e->t->name)) : QString();
    });
}

void KnowledgeViewModel::remove(const QString& id) {
    guarded("KnowledgeViewModel::remove", [&] {
        const KbEntry* e = entry(id);
        // Built-in entries are refused here too, whatever the view offers.
        if (!e || e->builtin || !app_ || !app_->state()) return;
        // Kind and id are copied out before the delete: a reload that reports a Library change
        // runs rebuild, which replaces list_ and with it the entry that e points to.
        const TemplateKind kind = e->t->kind;
        const std::string key = e->t->id;
        // Cleared before the reload, so a rebuild it triggers already works without the selection.
        selected_.clear();
        app_->state()->deleteTemplateAndReload(kind, key);
    });
}

void KnowledgeViewModel::show(const QString& typeKey, const QString& id) {
    guarded("KnowledgeViewModel::show", [&] {
        // The type has to come first: setType clears the selection for a known type, so the
        // setSelected below opens the entry even if it was selected before, instead of toggling it
        // closed. An empty id just switches the type.
        setType(typeKey);
        if (!id.isEmpty()) setSelected(id);
    });
}

}  // namespace vm::ui
