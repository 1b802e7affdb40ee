/*
 * Presents one hero's inventory and sends each edit to the app state. build derives the summary
 * maps, coin rows and item rows from the hero, its sheet and the Library, then calls buildFound
 * for the add panel's search. Edits don't touch the rows: they check their input against the
 * current hero and call the state, and the rows follow when refresh runs build again. Panel state
 * such as addOpen_, search_ and coinError_ lives here and is reset when the hero changes. Items
 * are addressed by ref, not by row position.
 */
#include "inventoryviewmodel.h"

#include "shell/guard.h"

#include "core/appstate.h"
#include "engine/combat.h"
#include "engine/inventory.h"
#include "engine/sheet.h"
#include "engine/text/utf8.h"
#include "engine/vocab.h"
#include "shell/app.h"
#include "shell/qstr.h"

#include <QLocale>

#include <cmath>

namespace vm::ui {

namespace {

QString k(const char* s) { return QString::fromUtf8(s); }

// Maps a coin key to the matching member of Money, so that one piece of code can read whichever
// coin is asked for. An unknown key gives null, which callers must test before using the pointer.
std::optional<int> Money::*coinField(const QString& key) {
    if (key == QLatin1String("pp")) return &Money::pp;
    if (key == QLatin1String("gp")) return &Money::gp;
    if (key == QLatin1String("ep")) return &Money::ep;
    if (key == QLatin1String("sp")) return &Money::sp;
    if (key == QLatin1String("cp")) return &Money::cp;
    return nullptr;
}

// The colour role of a rarity as the screen draws it.
QString rarityTone(const std::string& rarity) {
    // Matching is exact after trimming, so " редкий " gives "abjuration", while an empty or
    // unlisted rarity falls through to "muted".
    const std::string r(text::trim(rarity));
    if (r == "необычный") return k("positive");
    if (r == "редкий") return k("abjuration");
    if (r == "очень редкий") return k("illusion");
    if (r == "легендарный" || r == "артефакт") return k("gold");
    return k("muted");
}

QString pounds(double v) {
    static const QLocale ru(QLocale::Russian, QLocale::Russia);
    // Rounds to tenths and drops a zero fraction: 12.34 becomes 12.3 and prints as "12,3" with the
    // Russian comma, while 12.04 becomes 12 and prints as "12".
    const double rounded = std::round(v * 10) / 10;
    return rounded == std::floor(rounded) ? QString::number(static_cast<qlonglong>(rounded)) : ru.toString(rounded, 'f', 1);
}

}  // namespace

InventoryViewModel::InventoryViewModel(QObject* parent) : InventoryViewModel(App::instance(), parent) {}

InventoryViewModel::InventoryViewModel(App* app, QObject* parent)
    : HeroScreenModel(app, parent),
      coins_(new RowsModel({k("key"), k("label"), k("amount")}, this)),
      items_(new RowsModel({k("ref"), k("name"), k("kindLabel"), k("icon"), k("rarity"), k("rarityTone"),
                            k("description"), k("wearable"), k("equipped"), k("requiresAttunement"), k("attuned"),
                            k("canAttune")},
                           this)),
      found_(new RowsModel({k("ref"), k("name"), k("line"), k("kindIcon"), k("carried")}, this)) {
    // The panel, the search and the coin error belong to the previous hero, so they are cleared
    // before build, which reads the first two through buildFound.
    connect(this, &HeroScreenModel::heroIdChanged, this, [this] {
        addOpen_ = false;
        search_.clear();
        coinError_.clear();
        build();
        Q_EMIT refreshed();
    });
}

void InventoryViewModel::refresh() { build(); }

// Returns the stored amount as a number fit for display: a missing hero, purse or coin, an unknown
// key and a negative amount all come out as 0.
int InventoryViewModel::coin(const QString& key) const {
    const Character* c = hero();
    const auto field = coinField(key);
    return c && c->money && field ? std::max(0, ((*c->money).*field).value_or(0)) : 0;
}

void InventoryViewModel::build() {
    const Character* c = hero();
    const Sheet* sh = sheet();
    const LibraryPtr lib = library();
    const int used = sh ? sh->attunement.used : 0;
    // With no sheet the screen still needs a limit to show, so 3 places are assumed.
    const int max = sh ? sh->attunement.max : 3;
    attunement_ = {{k("used"), used}, {k("max"), max}};
    const double value = sh ? sh->carry.value : 0, cap = sh ? sh->carry.max : 0;
    carry_ = {{k("value"), value},
              {k("max"), cap},
              {k("percent"), cap > 0 ? std::min(100, static_cast<int>(std::lround(value / cap * 100))) : 0},
              {k("text"), QStringLiteral("%1 / %2 фнт").arg(pounds(value), pounds(cap))}};

    Proficiencies p;
    if (c && lib) p = inventoryProficiencies(*c, *lib);
    QStringList armor, weapons, tools;
    for (const auto& t : p.tools) tools << qstr(t);
    for (const auto& a : p.armor) armor << qstr(a);
    for (const auto& w : p.weapons) weapons << qstr(w);
    proficiencies_ = {{k("armor"), armor.join(k(", "))}, {k("weapons"), weapons.join(k(", "))},
                      {k("tools"), tools.join(k(", "))}};

    QList<QVariantMap> coinRows;
    // Every coin in kCoins gets a row, even at 0, so the hero can be given a coin not held before.
    for (const CoinInfo& cn : kCoins) {
        const QString key = qstr(cn.key);
        coinRows.push_back({{k("key"), key}, {k("label"), qstr(cn.ru)}, {k("amount"), coin(key)}});
    }
    coins_->setRows(coinRows);

    QList<QVariantMap> rows;
    if (c && lib)
        for (const InventoryEntry& e : c->inventory) {
            const Template* t = lib->get(TemplateKind::Item, e.ref);
            const ItemTemplate* item = t ? t->as<ItemTemplate>() : nullptr;
            // An entry whose ref has no item in the Library gets no row but stays in the hero's
            // inventory, so the row count can be smaller than the inventory.
            if (!item) continue;
            const InventoryKind kind = inventoryKind(item->kind);
            rows.push_back({{k("ref"), qstr(e.ref)},
                            {k("name"), qstr(t->name) + (e.quantity() > 1 ? QStringLiteral(" ×%1").arg(e.quantity()) : QString())},
                            {k("kindLabel"), qstr(kind.label)},
                            {k("icon"), qstr(kind.icon)},
                            {k("rarity"), qstr(item->rarity.value_or(""))},
                            {k("rarityTone"), rarityTone(item->rarity.value_or(""))},
                            {k("description"), qstr(item->description.value_or(""))},
                            {k("wearable"), kind.wearable},
                            {k("equipped"), e.equipped},
                            {k("requiresAttunement"), item->requiresAttunement},
                            {k("attuned"), e.attuned},
                            {k("canAttune"), canToggleAttunement(e, used, max)}});
        }
    items_->setRows(rows);
    // The found rows mark what the hero already carries, so they must be rebuilt whenever the
    // inventory may have changed.
    buildFound();
}

// Fills the add panel's list, or empties it while the panel is closed. The search returns at most
// 40 items and reports the full number of matches in total, from which the note tells whether the
// list was cut.
void InventoryViewModel::buildFound() {
    const Character* c = hero();
    const LibraryPtr lib = library();
    QList<QVariantMap> rows;
    std::size_t total = 0;
    if (addOpen_ && c && lib)
        for (const Template* t : searchItems(*lib, search_.toStdString(), 40, &total)) {
            const auto* item = t->as<ItemTemplate>();
            const InventoryKind kind = inventoryKind(item ? item->kind : "gear");
            QString line = qstr(kind.label);
            if (t->source == "хоумбрю") line += k(" · хоумбрю");
            rows.push_back({{k("ref"), qstr(t->id)},
                            {k("name"), qstr(t->name)},
                            {k("line"), line},
                            {k("kindIcon"), qstr(kind.icon)},
                            {k("carried"), c->inventoryEntry(t->id) != nullptr}});
        }
    found_->setRows(rows);
    foundNote_ = qstr(searchCutNote(static_cast<std::size_t>(rows.size()), total));
}

void InventoryViewModel::setAddOpen(bool open) {
    guarded("InventoryViewModel::setAddOpen", [&] {
        if (open == addOpen_) return;
        addOpen_ = open;
        // Closing forgets the query, so the panel opens next time with an empty search.
        if (!open) search_.clear();
        buildFound();
        Q_EMIT refreshed();
    });
}

void InventoryViewModel::setSearch(const QString& text) {
    guarded("InventoryViewModel::setSearch", [&] {
        if (text == search_) return;
        search_ = text;
        buildFound();
        Q_EMIT refreshed();
    });
}

void InventoryViewModel::add(const QString& ref) {
    guarded("InventoryViewModel::add", [&] {
        const Character* c = hero();
        const LibraryPtr lib = library();
        // The ref must name an item in the Library; otherwise the hero would gain an entry that
        // build cannot show.
        if (!c || !lib || !app() || !lib->get(TemplateKind::Item, ref.toStdString())) return;
        app()->state()->addInventoryItem(c->id, ref.toStdString());
    });
}

void InventoryViewModel::removeOne(const QString& ref) {
    guarded("InventoryViewModel::removeOne", [&] {
        const Character* c = hero();
        if (!c || !app()) return;
        // The hero is read through a const pointer, so the shorter list goes into a copy that is
        // then stored as a whole.
        Character next = *c;
        next.inventory = inventoryLessOne(c->inventory, ref.toStdString());
        app()->state()->upsert(next);
    });
}

void InventoryViewModel::setEquipped(const QString& ref, bool on) {
    guarded("InventoryViewModel::setEquipped", [&] {
        const Character* c = hero();
        if (!c || !app() || !c->inventoryEntry(ref.toStdString())) return;
        app()->state()->patchInventoryItem(c->id, ref.toStdString(), Json{{"equipped", on}});
    });
}

void InventoryViewModel::toggleAttuned(const QString& ref) {
    guarded("InventoryViewModel::toggleAttuned", [&] {
        const Character* c = hero();
        const InventoryEntry* e = c ? c->inventoryEntry(ref.toStdString()) : nullptr;
        if (!e || !app() || !sheet()) return;
        // The same rule that sets canAttune in the rows is checked again against the current
        // sheet, since the call may come from a row built earlier.
        if (!canToggleAttunement(*e, sheet()->attunement.used, sheet()->attunement.max)) return;
        app()->state()->patchInventoryItem(c->id, ref.toStdString(), Json{{"attuned", !e->attuned}});
    });
}

void InventoryViewModel::stepCoin(const QString& key, int delta) {
    guarded("InventoryViewModel::stepCoin", [&] {
        const Character* c = hero();
        // An unknown key has to stop here: coin would read it as 0 and the patch would then carry
        // a key that Money does not have.
        if (!c || !app() || !coinField(key)) return;
        coinError_.clear();
        // The sum is clamped, so a step of -1 takes 5 to 4 but leaves 0 at 0.
        app()->state()->patchMoney(c->id, Json{{key.toStdString(), std::max(0, coin(key) + delta)}});
    });
}

void InventoryViewModel::setCoin(const QString& key, const QString& text) {
    guarded("InventoryViewModel::setCoin", [&] {
        const Character* c = hero();
        if (!c || !app() || !coinField(key)) return;
        const std::optional<int> amount = coinAmount(text.toStdString());
        // Valid input clears the earlier error. Otherwise the message quotes the trimmed text, cut
        // to 20 characters so that a long paste cannot flood the screen.
        coinError_ = amount ? QString() : k("Не число: «") + text.trimmed().left(20) + k("». Введите целое число монет — сумма не изменилась.");
        // Nothing is stored for bad input or for an amount equal to the current one, such as 12
        // typed over 12. No state change follows in that case, so the signal is sent here.
        if (!amount || *amount == coin(key)) {
            Q_EMIT refreshed();  // the field shows the stored amount again
            return;
        }
        app()->state()->patchMoney(c->id, Json{{key.toStdString(), *amount}});
    });
}

}  // namespace vm::ui
