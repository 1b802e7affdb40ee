/*
 * Turns the hero's stored list of item refs into rows for the sheet, and taps into edits of that
 * list. An edit takes a copy from current(), changes it and hands the whole list to store(), which
 * patches the hero through the owner. build() derives both models from the hero, the Library and
 * picker_, the one piece of state kept here. use() reads the rows as last built, so they have to
 * be rebuilt after the hero changes. Opening or closing a picker leaves the hero alone and so
 * calls build() directly.
 */
#include "quickbelt.h"

#include "shell/guard.h"

#include "combatviewmodel.h"
#include "engine/combat.h"
#include "engine/entry_detail.h"
#include "shell/qstr.h"

#include <algorithm>

namespace vm::ui {

namespace {
QString k(const char* s) { return QString::fromUtf8(s); }
}  // namespace

QuickBelt::QuickBelt(CombatViewModel* owner)
    : QObject(owner),
      owner_(owner),
      slots_(new RowsModel({k("index"), k("ref"), k("filled"), k("name"), k("count"), k("dice"), k("tooltip"),
                            k("usable"), k("spent"), k("pickerOpen")},
                           this)),
      offers_(new RowsModel({k("ref"), k("name"), k("line")}, this)) {}

// Returns a copy that callers may edit freely. No hero and a hero without a stored belt both read
// as an empty list.
std::vector<std::string> QuickBelt::current() const {
    const Character* c = owner_->hero();
    return c && c->state.quickSlots ? *c->state.quickSlots : std::vector<std::string>{};
}

void QuickBelt::store(const std::vector<std::string>& list) { owner_->patch(Json{{"quickSlots", list}}); }

void QuickBelt::build() {
    const Character* c = owner_->hero();
    const LibraryPtr lib = owner_->library();
    const std::vector<std::string> list = current();
    // The list may be shorter than when the picker was opened: with picker_ 2 and two slots left,
    // the index is past the end and the picker closes.
    if (picker_ >= static_cast<int>(list.size())) picker_ = -1;
    QList<QVariantMap> rows;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string& ref = list[i];
        // An empty ref marks an empty slot and is not looked up. A ref the Library does not know
        // also shows as unfilled, but its row still carries the ref.
        const Template* t = lib && !ref.empty() ? lib->get(TemplateKind::Item, ref) : nullptr;
        const ItemTemplate* item = t ? t->as<ItemTemplate>() : nullptr;
        QVariantMap row{{k("index"), static_cast<int>(i)}, {k("ref"), qstr(ref)},  {k("filled"), item != nullptr},
                        {k("name"), QString()},            {k("count"), -1},         {k("dice"), QString()},
                        {k("tooltip"), QString()},         {k("usable"), false},     {k("spent"), false},
                        {k("pickerOpen"), picker_ == static_cast<int>(i)}};
        if (item) {
            const bool consumable = isConsumable(*item);
            const std::optional<std::string> dice = consumableHealFormula(*item);
            // Only consumables are counted; -1 tells the view to show no number, which is
            // different from 0, none left.
            const int count = consumable && c ? carriedCount(c->inventory, ref) : -1;
            row[k("name")] = qstr(t->name);
            row[k("count")] = count;
            row[k("dice")] = dice ? qstr(*dice) : QString();
            row[k("tooltip")] = dice         ? k("Использовать · лечение ") + qstr(*dice)
                                : consumable ? k("Использовать (списать заряд)")
                                             : k("Памятка — без действия");
            row[k("spent")] = consumable && count <= 0;
            // A consumable with 3 carried is usable, with 0 it is spent. An item that heals but is
            // not consumable stays usable with count -1, because the count is tested for
            // consumables only.
            row[k("usable")] = (consumable || dice) && !(consumable && count <= 0);
        }
        rows.push_back(row);
    }
    slots_->setRows(rows);

    QList<QVariantMap> offers;
    if (picker_ >= 0 && c && lib)
        for (const InventoryEntry& e : c->inventory) {
            const Template* t = lib->get(TemplateKind::Item, e.ref);
            const ItemTemplate* item = t ? t->as<ItemTemplate>() : nullptr;
            // An item already in some slot is not offered again, the slot being filled included.
            if (!item || std::find(list.begin(), list.end(), e.ref) != list.end()) continue;
            QStringList line;
            if (!item->kind.empty()) line << qstr(itemKindName(item->kind));
            if (e.quantity() > 1) line << QStringLiteral("%1 шт.").arg(e.quantity());
            offers.push_back({{k("ref"), qstr(e.ref)}, {k("name"), qstr(t->name)}, {k("line"), line.join(k(" · "))}});
        }
    offers_->setRows(offers);
    Q_EMIT changed();
}

void QuickBelt::addSlot() {
    guarded("QuickBelt::addSlot", [&] {
        if (!owner_->hero()) return;
        std::vector<std::string> list = current();
        // The new slot holds an empty string, which build() shows as unfilled.
        list.emplace_back();
        store(list);
    });
}

void QuickBelt::removeLastSlot() {
    guarded("QuickBelt::removeLastSlot", [&] {
        std::vector<std::string> list = current();
        if (list.empty()) return;
        list.pop_back();
        // Closes the picker if it belonged to the slot just dropped; a picker on an earlier slot
        // stays open.
        if (picker_ >= static_cast<int>(list.size())) picker_ = -1;
        store(list);
    });
}

void QuickBelt::clearSlot(int index) {
    guarded("QuickBelt::clearSlot", [&] {
        std::vector<std::string> list = current();
        if (index < 0 || index >= static_cast<int>(list.size())) return;
        // Empties the slot but keeps its place, so the slots after it keep their indexes.
        list[index].clear();
        store(list);
    });
}

void QuickBelt::togglePicker(int index) {
    guarded("QuickBelt::togglePicker", [&] {
        if (index < 0 || index >= static_cast<int>(current().size())) return;
        picker_ = picker_ == index ? -1 : index;
        build();
    });
}

void QuickBelt::closePicker() {
    guarded("QuickBelt::closePicker", [&] {
        picker_ = -1;
        build();
    });
}

void QuickBelt::fill(int index, const QString& ref) {
    guarded("QuickBelt::fill", [&] {
        std::vector<std::string> list = current();
        if (index < 0 || index >= static_cast<int>(list.size()) || ref.isEmpty()) return;
        list[index] = ref.toStdString();
        // Closed before the store, so a rebuild that follows the patch already sees no open
        // picker.
        picker_ = -1;
        store(list);
    });
}

void QuickBelt::use(int index) {
    guarded("QuickBelt::use", [&] {
        // Checked against the built rows, not the stored list, since the usable flag and the ref
        // are both read from the row.
        if (index < 0 || index >= slots_->count()) return;
        const QVariantMap row = slots_->rows().at(index);
        if (!row.value(k("usable")).toBool()) return;
        owner_->useItem(row.value(k("ref")).toString());
    });
}

}  // namespace vm::ui
