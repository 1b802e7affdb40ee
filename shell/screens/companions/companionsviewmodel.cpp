/*
 * Shows the hero's companions as stat blocks and writes each edit back as a whole new hero.
 * build() joins every stored entry with its creature in the Library, and buildFound() fills the
 * picker from the bestiary. Edits copy the hero, change the copy and upsert it into the app state;
 * they do not rebuild the rows themselves. The open picker, the search text and the edited index
 * live only here and are dropped when the hero id changes. Rows carry the stored index, which the
 * actions take back.
 */
#include "companionsviewmodel.h"

#include "shell/guard.h"
#include "engine/numbers.h"

#include "core/appstate.h"
#include "engine/companions.h"
#include "engine/entry_detail.h"
#include "shell/app.h"
#include "shell/jsonvariant.h"
#include "shell/qstr.h"

#include <QRegularExpression>

namespace vm::ui {

namespace {
QString k(const char* s) { return QString::fromUtf8(s); }
// The largest amount changeHp() accepts. Its message spells the number out, so the two have to
// change together.
constexpr int kMaxAmount = 9999;
}  // namespace

CompanionsViewModel::CompanionsViewModel(QObject* parent) : CompanionsViewModel(App::instance(), parent) {}

CompanionsViewModel::CompanionsViewModel(App* app, QObject* parent)
    : HeroScreenModel(app, parent),
      companions_(new RowsModel({k("index"), k("block"), k("editing")}, this)),
      found_(new RowsModel({k("creatureId"), k("name"), k("line")}, this)) {
    // The view state belongs to the hero left behind: a kept editing_ of 1 would open the second
    // companion of the next hero. build() emits nothing, so refreshed is sent here.
    connect(this, &HeroScreenModel::heroIdChanged, this, [this] {
        pickerOpen_ = false;
        search_.clear();
        editing_ = -1;
        build();
        Q_EMIT refreshed();
    });
}

void CompanionsViewModel::refresh() { build(); }

void CompanionsViewModel::setPickerOpen(bool open) {
    guarded("CompanionsViewModel::setPickerOpen", [&] {
        if (open == pickerOpen_) return;
        pickerOpen_ = open;
        // Closing forgets the search, so the picker opens next time with an empty field.
        if (!open) search_.clear();
        buildFound();
        Q_EMIT refreshed();
    });
}

void CompanionsViewModel::setSearch(const QString& text) {
    guarded("CompanionsViewModel::setSearch", [&] {
        if (text == search_) return;
        search_ = text;
        buildFound();
        Q_EMIT refreshed();
    });
}

void CompanionsViewModel::build() {
    const Character* c = hero();
    const LibraryPtr lib = library();
    QList<QVariantMap> rows;
    if (c && lib && c->companions) {
        const auto& list = *c->companions;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const CompanionEntry& e = list[i];
            const Template* t = lib->get(TemplateKind::Creature, e.ref);
            const CreatureTemplate* creature = t ? t->as<CreatureTemplate>() : nullptr;
            // Skips the row but not the number: if entry 1 of 0, 1, 2 has no creature, the rows
            // carry indexes 0 and 2, and actions still reach the right entries.
            if (!creature) continue;
            Json block = creatureStatBlock(*t, *lib);
            // A stored empty name counts as no name. displayName then falls back to the
            // creature's, while ownName stays empty so the view can tell the two cases apart.
            const std::optional<std::string> own = e.name && !e.name->empty() ? e.name : std::nullopt;
            block["displayName"] = own.value_or(t->name);
            block["ownName"] = own.value_or("");
            block["summoned"] = e.summoned.value_or(false);
            block["link"] = e.link.value_or("");
            const auto hp = companionHp(e, *creature);
            // When the hit points are not known, the zeros below are only fillers; hpKnown is what
            // tells them from a real 0.
            block["hpKnown"] = hp.has_value();
            block["hpCurrent"] = hp ? hp->current : 0;
            block["hpMax"] = hp ? hp->max : 0;
            rows.push_back({{k("index"), static_cast<int>(i)},
                            {k("block"), toVariantMap(block)},
                            {k("editing"), editing_ == static_cast<int>(i)}});
        }
    }
    companions_->setRows(rows);
    // The matches come from the same Library, so they are refreshed along with the companions.
    buildFound();
}

void CompanionsViewModel::buildFound() {
    const LibraryPtr lib = library();
    QList<QVariantMap> rows;
    // With the picker closed no search is run and the model is emptied.
    if (pickerOpen_ && lib)
        for (const Template* t : searchBestiary(*lib, search_.toStdString())) {
            const auto* cr = t->as<CreatureTemplate>();
            QStringList line;
            if (!cr->kind.empty()) line << qstr(cr->kind);
            // A dash counts as no value here, just like an empty string, and is left out of the
            // line.
            if (cr->cr != "—" && !cr->cr.empty()) line << k("ПО ") + qstr(cr->cr);
            rows.push_back({{k("creatureId"), qstr(t->id)}, {k("name"), qstr(t->name)}, {k("line"), line.join(k(" · "))}});
        }
    found_->setRows(rows);
}

// The shared path for changing one entry. `edit` gets the entry inside a copy of the hero and
// returns whether it changed anything; on false the copy is dropped and nothing is written. A
// missing hero, state or list, or an index out of range, ends the call silently.
template <class Fn>
void CompanionsViewModel::editEntry(int index, Fn edit) {
    const Character* c = hero();
    if (!c || !app() || !app()->state() || !c->companions) return;
    if (index < 0 || index >= static_cast<int>(c->companions->size())) return;
    Character next = *c;
    if (!edit((*next.companions)[index])) return;
    app()->state()->upsert(next);
}

void CompanionsViewModel::add(const QString& creatureId) {
    guarded("CompanionsViewModel::add", [&] {
        const Character* c = hero();
        const LibraryPtr lib = library();
        // The id has to name a creature of the Library, otherwise the new entry would be stored
        // but never shown.
        if (!c || !lib || !app() || !app()->state() || !lib->get(TemplateKind::Creature, creatureId.toStdString())) return;
        Character next = *c;
        if (!next.companions) next.companions.emplace();
        CompanionEntry entry;
        entry.ref = creatureId.toStdString();
        // Duplicates are allowed: adding the same creature twice gives two entries, each with its
        // own name and hit points.
        next.companions->push_back(std::move(entry));
        pickerOpen_ = false;
        search_.clear();
        app()->state()->upsert(next);
    });
}

void CompanionsViewModel::remove(int index) {
    guarded("CompanionsViewModel::remove", [&] {
        const Character* c = hero();
        if (!c || !app() || !app()->state() || !c->companions) return;
        if (index < 0 || index >= static_cast<int>(c->companions->size())) return;
        Character next = *c;
        next.companions->erase(next.companions->begin() + index);
        // Erasing shifts the later entries down: with entry 2 being edited and entry 0 removed,
        // index 2 would mean another companion, so editing ends.
        editing_ = -1;
        app()->state()->upsert(next);
    });
}

void CompanionsViewModel::stepHp(int index, int delta) {
    guarded("CompanionsViewModel::stepHp", [&] {
        const LibraryPtr lib = library();
        if (!lib) return;
        editEntry(index, [&](CompanionEntry& e) {
            const CreatureTemplate* creature = lib->creature(e.ref);
            const auto hp = creature ? changedCompanionHp(e, *creature, delta) : std::nullopt;
            // No creature or no new value means there is nothing to write, and editEntry() leaves
            // the hero as it is.
            if (!hp) return false;
            e.hp = *hp;
            return true;
        });
    });
}

QString CompanionsViewModel::changeHp(int index, const QString& amount, bool heal) {
    return guarded("CompanionsViewModel::changeHp", [&]() -> QString {
        // Read like every number field; more than a creature can have is refused,
        // not held at the bound.
        const long long n = readTypedWhole(amount.toStdString(), 0, kMaxAmount + 1).value_or(0);
        // The upper bound given to the reader is one past the limit, so a larger number held there
        // arrives as 10000 and still fails this test. Text that gives no number becomes 0 and
        // fails it too.
        if (n < 1 || n > kMaxAmount) return k("Введите целое число от 1 до 9999.");
        // Damage is a negative step: 5 without `heal` becomes -5. The empty result says the amount
        // was valid, not that the hit points moved.
        stepHp(index, static_cast<int>(heal ? n : -n));
        return {};
    });
}

void CompanionsViewModel::toggleEditing(int index) {
    guarded("CompanionsViewModel::toggleEditing", [&] {
        // One entry at most is open for editing; choosing another closes the first. The flag is
        // part of the rows, so they are rebuilt.
        editing_ = editing_ == index ? -1 : index;
        build();
        Q_EMIT refreshed();
    });
}

void CompanionsViewModel::setName(int index, const QString& name) {
    guarded("CompanionsViewModel::setName", [&] {
        setText(index, &CompanionEntry::name, name);
    });
}

void CompanionsViewModel::setLink(int index, const QString& link) {
    guarded("CompanionsViewModel::setLink", [&] {
        setText(index, &CompanionEntry::link, link);
    });
}

// Serves both the name and the link; `field` picks the member to change. The text is trimmed
// first, so "  Рекс " is stored as "Рекс" and spaces alone remove the value. An unchanged value is
// not written.
void CompanionsViewModel::setText(int index, std::optional<std::string> CompanionEntry::*field, const QString& text) {
    const std::string value = text.trimmed().toStdString();
    editEntry(index, [&](CompanionEntry& e) {
        std::optional<std::string> next = value.empty() ? std::nullopt : std::optional<std::string>(value);
        if (next == e.*field) return false;
        e.*field = std::move(next);
        return true;
    });
}

void CompanionsViewModel::setSummoned(int index, bool on) {
    guarded("CompanionsViewModel::setSummoned", [&] {
        editEntry(index, [&](CompanionEntry& e) {
            if (e.summoned.value_or(false) == on) return false;
            // Off is stored as absent, not as false; the test above reads both as off, so neither
            // is rewritten.
            e.summoned = on ? std::optional<bool>(true) : std::nullopt;
            return true;
        });
    });
}

}  // namespace vm::ui
