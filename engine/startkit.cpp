/*
 * Turns a class's starting equipment, starting gold and tool choices into rows to show and into
 * inventory entries. The player's picks are looked up by line number and by a line.option.item
 * key, and the row builder and the item builder resolve them through the same helpers, so what is
 * shown as picked is what is handed out. Chosen items then have their bundles opened and equal
 * items merged before they go into the inventory. Picks that no longer fit the class or the
 * library count as not made. Gold and tools work independently of the equipment picks.
 */
#include "engine/startkit.h"

#include "engine/entry_detail.h"
#include "engine/text/collate.h"
#include "engine/text/utf8.h"

#include <algorithm>
#include <set>

namespace vm {

namespace {

// The quantity shows only above one: 20 gives "name ×20", 1 gives the bare name.
std::string countedName(const Library& lib, const std::string& id, int qty) {
    std::string name = nameIn(lib, TemplateKind::Item, id);
    if (qty > 1) name += " ×" + std::to_string(qty);
    return name;
}

// A missing or out-of-range pick falls back to option 0, so the result is a valid index as long as
// the line has at least one option. Callers skip lines without options first.
int chosenOption(const StartingEquipmentLine& line, const KitPicks& picks, int index) {
    const auto it = picks.options.find(index);
    const int n = static_cast<int>(line.options.size());
    return it != picks.options.end() && it->second >= 0 && it->second < n ? it->second : 0;
}

// The pick of a slot when it is one of the slot's known items.
std::string slotPick(const GearEntry& g, const Library& lib, const KitPicks& picks, const std::string& key) {
    // An id must be both in the library and on the slot's own list. A pick that fails either test
    // reads as empty, which makes the slot open again.
    const auto it = picks.items.find(key);
    if (it == picks.items.end() || !lib.item(it->second)) return {};
    return std::find(g.choose.begin(), g.choose.end(), it->second) != g.choose.end() ? it->second : std::string();
}

// "воинское оружие" -> "Воинское оружие", as item names are written.
std::string firstUpper(const std::string& s) {
    if (s.empty()) return s;
    const auto lead = static_cast<unsigned char>(s[0]);
    // The lead byte tells how many bytes the first UTF-8 character takes: a Cyrillic letter starts
    // with 0xD0 or 0xD1, so n is 2. Cutting after one byte would split the letter. The min below
    // keeps substr from throwing on a text that ends mid-character.
    const std::size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    return text::upperRu(s.substr(0, n)) + s.substr(std::min(n, s.size()));
}

// Shields can carry armor data too, but they are worn alongside body armor and are therefore
// checked separately when equipping.
bool isBodyArmor(const ItemTemplate& item) { return item.armor.has_value() && item.kind != "shield"; }

}  // namespace

// The three numbers are zero-based positions in the class record, so "2.0.1" is the second item of
// the first option of the third line. Reordering the record moves stored picks to other slots.
std::string kitSlotKey(int line, int option, int item) {
    return std::to_string(line) + "." + std::to_string(option) + "." + std::to_string(item);
}

// Builds every option of a line, not just the chosen one, so that all can be shown. Lines without
// options are skipped, so a row's position in the result can differ from row.line; picks go by
// row.line.
std::vector<KitLineRow> kitRows(const ClassTemplate& cls, const Library& lib, const KitPicks& picks) {
    std::vector<KitLineRow> out;
    for (std::size_t li = 0; li < cls.startingEquipment.size(); ++li) {
        const auto& line = cls.startingEquipment[li];
        if (line.options.empty()) continue;
        KitLineRow row;
        row.line = static_cast<int>(li);
        row.chosen = chosenOption(line, picks, row.line);
        for (std::size_t oi = 0; oi < line.options.size(); ++oi) {
            KitOptionRow opt;
            std::vector<std::string> words;
            const auto& items = line.options[oi].items;
            for (std::size_t ii = 0; ii < items.size(); ++ii) {
                const GearEntry& g = items[ii];
                KitItemRow item;
                // A list to choose from takes precedence over a fixed ref, and a ref over a note;
                // kitItems tests them in the same order.
                if (!g.choose.empty()) {
                    item.key = kitSlotKey(row.line, static_cast<int>(oi), static_cast<int>(ii));
                    item.text = firstUpper(g.label.value_or("на выбор"));
                    for (const auto& id : g.choose)
                        if (lib.item(id)) item.choices.emplace_back(id, nameIn(lib, TemplateKind::Item, id));
                    text::sortRuBy(item.choices, [](const auto& c) -> std::string_view { return c.second; });
                    item.picked = slotPick(g, lib, picks, item.key);
                    words.push_back(item.text);
                } else if (g.ref) {
                    item.text = countedName(lib, *g.ref, std::max(1, g.qty));
                    words.push_back(item.text);
                } else if (g.note) {
                    item.text = *g.note;
                    words.push_back(item.text);
                }
                // Added even when the entry has no text, which keeps positions in opt.items equal
                // to the item numbers in the keys.
                opt.items.push_back(std::move(item));
            }
            opt.text = text::joinNonEmpty(words, ", ");
            row.options.push_back(std::move(opt));
        }
        out.push_back(std::move(row));
    }
    return out;
}

// Counts unfilled slots of the chosen options only. A slot whose alternatives are all missing from
// the library is not counted, since nobody could fill it.
int kitOpenPicks(const ClassTemplate& cls, const Library& lib, const KitPicks& picks) {
    int open = 0;
    for (const auto& row : kitRows(cls, lib, picks))
        for (const auto& item : row.options[static_cast<std::size_t>(row.chosen)].items)
            if (!item.key.empty() && !item.choices.empty() && item.picked.empty()) ++open;
    return open;
}

// Open slots, notes and refs unknown to the library yield nothing, so this can be called before
// all picks are made.
std::vector<GearItem> kitItems(const ClassTemplate& cls, const Library& lib, const KitPicks& picks) {
    std::vector<GearItem> out;
    for (std::size_t li = 0; li < cls.startingEquipment.size(); ++li) {
        const auto& line = cls.startingEquipment[li];
        if (line.options.empty()) continue;
        const int oi = chosenOption(line, picks, static_cast<int>(li));
        const auto& items = line.options[static_cast<std::size_t>(oi)].items;
        for (std::size_t ii = 0; ii < items.size(); ++ii) {
            const GearEntry& g = items[ii];
            if (!g.choose.empty()) {
                const std::string id =
                    slotPick(g, lib, picks, kitSlotKey(static_cast<int>(li), oi, static_cast<int>(ii)));
                if (!id.empty()) out.push_back({id, std::max(1, g.qty)});
            } else if (g.ref && lib.item(*g.ref)) {
                out.push_back({*g.ref, std::max(1, g.qty)});
            }
        }
    }
    // Opening comes last, so equal items from different lines and bundles end up in one entry.
    return openBundles(out, lib);
}

// Replaces bundles by their contents, multiplying quantities on the way down: 2 packs of 5 torches
// give 10 torches. Items keep the order of first appearance, and ids unknown to the library are
// dropped.
std::vector<GearItem> openBundles(const std::vector<GearItem>& items, const Library& lib) {
    std::vector<GearItem> out;
    auto add = [&](const std::string& ref, int qty) {
        for (auto& g : out)
            if (g.ref == ref) {
                g.qty += qty;
                return;
            }
        out.push_back({ref, qty});
    };
    // A bundle inside a bundle opens too; one that holds itself again stops there.
    auto open = [&](auto& self, const std::string& ref, int qty, std::set<std::string>& path) -> void {
        const ItemTemplate* item = lib.item(ref);
        if (!item || item->contents.empty() || path.count(ref)) {
            if (item) add(ref, qty);
            return;
        }
        path.insert(ref);
        for (const auto& c : item->contents)
            if (c.ref) self(self, *c.ref, std::max(1, c.qty) * qty, path);
        // The path holds only the bundles currently being opened. Without this erase, a bundle met
        // again in a sibling branch would be taken for a cycle and stay closed.
        path.erase(ref);
    };
    for (const auto& g : items) {
        std::set<std::string> path;
        open(open, g.ref, std::max(1, g.qty), path);
    }
    return out;
}

void addToInventory(std::vector<InventoryEntry>& inventory, const std::vector<GearItem>& items, const Library& lib,
                    bool equip) {
    // Looks at the inventory as it grows, so items added earlier in the same call count as worn.
    // Of two armors in one kit, only the first can be equipped.
    auto wears = [&](auto pred) {
        return std::any_of(inventory.begin(), inventory.end(), [&](const InventoryEntry& e) {
            const ItemTemplate* t = e.equipped ? lib.item(e.ref) : nullptr;
            return t && pred(*t);
        });
    };
    for (const auto& g : items) {
        const ItemTemplate* item = lib.item(g.ref);
        auto same = std::find_if(inventory.begin(), inventory.end(), [&](const InventoryEntry& e) { return e.ref == g.ref; });
        // An item already carried only gains quantity; its equipped state stays as it was, even
        // with equip set.
        if (same != inventory.end()) {
            same->qty = same->quantity() + std::max(1, g.qty);
            continue;
        }
        InventoryEntry e;
        e.ref = g.ref;
        if (g.qty > 1) e.qty = g.qty;
        if (equip && item) {
            if (item->kind == "shield")
                e.equipped = !wears([](const ItemTemplate& t) { return t.kind == "shield"; });
            else if (isBodyArmor(*item))
                e.equipped = !wears(isBodyArmor);
            else
                e.equipped = item->weapon.has_value();
        }
        inventory.push_back(std::move(e));
    }
}

std::string startingGoldText(const StartingGold& gold) {
    std::string out = gold.dice;
    if (gold.multiplier != 1) out += " × " + std::to_string(gold.multiplier);
    return out + " зм";
}

// For 5d4 with multiplier 10, twice is 5 × (4 + 1) = 25 and the result 25 × 10 / 2 = 125. Halving
// the dice first would give 12 and then 120. A remaining half is cut off, and a negative average
// becomes 0.
int startingGoldAverage(const StartingGold& gold) {
    const RollExpression e = parseRollExpression(gold.dice);
    // Twice the average, so that half a die stays whole until the end.
    long long twice = 2 * e.flat;
    for (const auto& t : e.dice) twice += static_cast<long long>(t.count) * (t.sides + 1);
    return static_cast<int>(std::max<long long>(0, twice * gold.multiplier / 2));
}

GoldRoll rollStartingGold(const StartingGold& gold, const RandomSource& random) {
    const RollResult r = rollFormula(gold.dice, random);
    std::vector<std::string> dice;
    for (const auto& b : r.breakdown)
        for (int v : b.rolls) dice.push_back(std::to_string(v));
    GoldRoll out;
    out.gold = static_cast<int>(std::max<long long>(0, r.total * gold.multiplier));
    // The detail reads like "5d4: 1+2+3+4+2 = 12 × 10 = 120 зм". The total before the multiplier
    // is shown as rolled, while the gold itself never goes below 0.
    out.detail = gold.dice + ": " + text::joinNonEmpty(dice, "+") + " = " + std::to_string(r.total);
    if (gold.multiplier != 1) out.detail += " × " + std::to_string(gold.multiplier);
    out.detail += " = " + std::to_string(out.gold) + " зм";
    return out;
}

// Keeps the picks in their order, dropping repeats and ids the class does not offer, and stops
// taking more once the class's count is reached.
std::vector<std::string> validClassTools(const ClassTemplate& cls, const std::vector<std::string>& picked) {
    std::vector<std::string> out;
    if (!cls.toolChoices) return out;
    for (const auto& id : picked)
        if (static_cast<int>(out.size()) < cls.toolChoices->count &&
            std::find(cls.toolChoices->from.begin(), cls.toolChoices->from.end(), id) != cls.toolChoices->from.end() &&
            std::find(out.begin(), out.end(), id) == out.end())
            out.push_back(id);
    return out;
}

std::optional<RacePickRow> classToolRow(const ClassTemplate& cls, const std::string& classId,
                                        const std::string& className, const std::vector<std::string>& picked,
                                        const Library& lib) {
    if (!cls.toolChoices || cls.toolChoices->count <= 0) return std::nullopt;
    const auto valid = validClassTools(cls, picked);
    RacePickRow r;
    r.traitId = classId;
    r.traitName = className;
    r.kind = "classTools";
    r.count = cls.toolChoices->count;
    r.picked = static_cast<int>(valid.size());
    r.title = "Инструменты (" + className + "): выберите " + std::to_string(r.count) + " · осталось " +
              std::to_string(std::max(0, r.count - r.picked));
    for (const auto& id : cls.toolChoices->from)
        r.options.push_back({id, nameIn(lib, TemplateKind::Item, id), std::find(valid.begin(), valid.end(), id) != valid.end()});
    return r;
}

// Works on the cleaned list and writes it back only on success, so a refused toggle leaves the
// caller's picks untouched. Removal is tried first and thus works at the full count; with 2 of 2
// picked, a third id is refused until one is dropped.
bool toggleClassTool(std::vector<std::string>& picked, const ClassTemplate& cls, const std::string& itemId) {
    std::vector<std::string> valid = validClassTools(cls, picked);
    if (const auto it = std::find(valid.begin(), valid.end(), itemId); it != valid.end()) {
        valid.erase(it);
    } else {
        if (!cls.toolChoices || static_cast<int>(valid.size()) >= cls.toolChoices->count ||
            std::find(cls.toolChoices->from.begin(), cls.toolChoices->from.end(), itemId) == cls.toolChoices->from.end())
            return false;
        valid.push_back(itemId);
    }
    picked = std::move(valid);
    return true;
}

}  // namespace vm
