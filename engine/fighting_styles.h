#pragma once
// Fighting styles: the six of the game, which a class offers (features with the ids
// "fighting-style" and "additional-fighting-style" give one each from their level),
// and the styles a hero chose. Defence acts on the armour class, Archery and Dueling
// on the attack list; the others are read at the table.
#include "core/character.h"
#include "core/json.h"
#include "core/library.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

struct FightingStyle {
    std::string_view id;
    std::string_view name;
    std::string_view text;
};

inline constexpr std::array<FightingStyle, 6> kFightingStyles = {{
    {"archery", "Стрельба", "+2 к броскам атаки дальнобойным оружием."},
    {"defense", "Оборона", "+1 к КД, пока на вас доспех."},
    {"dueling", "Дуэль",
     "+2 к урону оружием ближнего боя в одной руке, когда другого оружия у вас в руках нет."},
    {"great-weapon", "Бой большим оружием",
     "Единицу или двойку на кости урона двуручного или универсального оружия, которое вы держите двумя руками, можно "
     "перебросить один раз; остаётся новый результат."},
    {"protection", "Защита",
     "Держа щит, вы можете реакцией наложить помеху на атаку по союзнику в пределах 5 фт от вас."},
    {"two-weapon", "Бой двумя оружиями",
     "Когда вы сражаетесь двумя оружиями, к урону второй атаки добавляется модификатор характеристики."},
}};

const FightingStyle* findFightingStyle(std::string_view id);

// The styles the hero chose that the game knows, in the stored order.
std::vector<const FightingStyle*> chosenFightingStyles(const Character& character);

struct FightingStyleSlot {
    std::string classRef;
    std::string label;                 // "Боевой стиль (Воин)", "… 2" for a second one
    std::vector<std::string> options;  // style ids the class offers
    std::string picked;                // empty: none yet
};
// One slot per style feature the hero's classes have reached, in class order. Each
// slot shows the style stored for its class (`classFightingStyles`); a hero stored
// before styles were tied to classes shows the n-th chosen style in the n-th slot.
std::vector<FightingStyleSlot> fightingStyleSlots(const Character& character, const Library& library);
// The choices patch that puts `styleId` in slot `slot` (an empty id clears it); a
// style already chosen elsewhere moves here. Both `classFightingStyles` and the flat
// `fightingStyles` (in slot order) are written. Empty for a slot the hero lacks or a
// style the slot does not offer.
Json fightingStylePatch(const Character& character, const Library& library, int slot, const std::string& styleId);

// The hero with each stored style tied to the class whose slot shows it now; a hero
// whose styles are tied already comes back unchanged. Raising a level calls it first,
// so a new slot of another class never takes over a style.
Character pinFightingStyles(const Character& character, const Library& library);

}  // namespace vm
