#pragma once
// A new hero's starting kit: the class's equipment lines with the player's picks,
// the gold that may replace the class and background equipment, and bundles (an
// equipment pack) opened into what they hold when granted.
#include "core/character.h"
#include "core/library.h"
#include "core/templates.h"
#include "engine/dice.h"
#include "engine/heropage.h"  // GearItem
#include "engine/race_traits.h"  // RacePickRow

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vm {

// What the player picked: an option per line (absent: the first), and the item of
// each "any … weapon" slot, keyed by kitSlotKey.
struct KitPicks {
    std::map<int, int> options;
    std::map<std::string, std::string> items;
    bool operator==(const KitPicks&) const = default;
};
std::string kitSlotKey(int line, int option, int item);

struct KitItemRow {
    std::string key;    // slot key of a pick; empty for a fixed item
    std::string text;   // "Кольчуга", "Стрела ×20", or the pick's label
    std::vector<std::pair<std::string, std::string>> choices;  // a pick: id, name (known items, by name)
    std::string picked;  // a pick: the chosen id, empty while none
};
struct KitOptionRow {
    std::string text;  // the option in words: "Кожаный доспех, Длинный лук, Стрела ×20"
    std::vector<KitItemRow> items;
};
struct KitLineRow {
    int line = 0;
    int chosen = 0;  // the option taken
    std::vector<KitOptionRow> options;
};
std::vector<KitLineRow> kitRows(const ClassTemplate& cls, const Library& library, const KitPicks& picks);
// Picks still to make among the options taken.
int kitOpenPicks(const ClassTemplate& cls, const Library& library, const KitPicks& picks);

// The items the class's kit gives with these picks, in line order, bundles opened;
// unknown items and unmade picks give nothing.
std::vector<GearItem> kitItems(const ClassTemplate& cls, const Library& library, const KitPicks& picks);

// Items with contents (an equipment pack) replaced by what they hold, recursively;
// the same item met twice is one entry with the counts added.
std::vector<GearItem> openBundles(const std::vector<GearItem>& items, const Library& library);

// New inventory entries for granted items, merged into `inventory` (the same item
// adds to its count). The first body armour and the first shield of the kit are
// worn and its weapons wielded when the hero wears nothing of that kind yet.
void addToInventory(std::vector<InventoryEntry>& inventory, const std::vector<GearItem>& items,
                    const Library& library, bool equip);

// "5к4 × 10 зм"; the average, rounded down (125); a roll of the dice.
std::string startingGoldText(const StartingGold& gold);
int startingGoldAverage(const StartingGold& gold);
struct GoldRoll {
    int gold = 0;
    std::string detail;  // "5к4: 3+2+4+1+3 = 13 × 10 = 130 зм"
};
GoldRoll rollStartingGold(const StartingGold& gold, const RandomSource& random = {});

// The first class's tool picks (`toolChoices`: a bard's three instruments, a monk's
// tool): the valid ones of `picked` (offered, distinct, at most the count).
std::vector<std::string> validClassTools(const ClassTemplate& cls, const std::vector<std::string>& picked);
// The pick as a row like the race's ("Инструменты (Бард): выберите 3 · осталось 1"),
// kind "classTools"; nullopt for a class without a tool choice.
std::optional<RacePickRow> classToolRow(const ClassTemplate& cls, const std::string& classId,
                                        const std::string& className, const std::vector<std::string>& picked,
                                        const Library& library);
// Toggles a tool among the picks; false when nothing changes (not offered, or full).
bool toggleClassTool(std::vector<std::string>& picked, const ClassTemplate& cls, const std::string& itemId);

}  // namespace vm
