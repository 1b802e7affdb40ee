#pragma once
// The inventory screen's rules: item kinds with their labels and whether they are
// worn, the hero's armour and weapon proficiencies, coin amounts typed by hand,
// attunement places and the Library search of the add panel. The remove button is
// inventoryLessOne (engine/combat.h).
#include "core/character.h"
#include "core/library.h"
#include "core/templates.h"

#include <cstddef>
#include <string>
#include <optional>
#include <string_view>
#include <vector>

namespace vm {

struct InventoryKind {
    std::string_view key;
    std::string_view label;
    bool wearable = true;
    std::string_view icon;
};

// The kind's label ("Доспех"), whether it has an equip switch (all but consumable
// and gear) and its icon; an unknown kind shows as stored and is worn.
InventoryKind inventoryKind(std::string_view kind);

struct Proficiencies {
    std::vector<std::string> armor;
    std::vector<std::string> weapons;
    std::vector<std::string> tools;
};

// The first class's armour and weapon proficiencies, each later class's
// `multiclassProficiencies` (its full lists when it has none), those the hero's race
// traits and class features give (armorProficiency, weaponProficiency modifiers), then
// the hero's feat grants (those naming "доспех" or "щит" are armour, the rest
// weapons); first letter upper-cased, each once, in the order met. Tools: the first
// class's, each later class's multiclass tools and its picked instrument, the race
// traits' (picked item ids by their names) and the background's.
Proficiencies inventoryProficiencies(const Character& character, const Library& library);

// A coin amount typed into its field: the number rounded down, at least 0;
// unreadable text (or an empty field) is 0. "12.7" and "12,7" are 12.

// A coin amount typed by hand: digits with an optional sign, or a number with a
// decimal point or comma (rounded down); below 0 reads as 0; an emptied field (blank)
// is 0. Anything else is not an amount (nothing): the purse keeps its sum.
// The most coins of one kind a typed amount sets.
inline constexpr int kMaxCoins = 999'999'999;
std::optional<int> coinAmount(std::string_view text);

// Whether the attunement toggle of an entry may be pressed: un-attuning always,
// attuning only while a place is free.
bool canToggleAttunement(const InventoryEntry& entry, int used, int max);

// Library items whose name contains `query` (case and "ё" ignored), by name in
// Russian collation, at most `limit`; `total` receives how many matched.
std::vector<const Template*> searchItems(const Library& library, std::string_view query, std::size_t limit = 40,
                                         std::size_t* total = nullptr);
// "показаны 40 из 112 — уточните поиск" when the list was cut, else empty.
std::string searchCutNote(std::size_t shown, std::size_t total);

}  // namespace vm
