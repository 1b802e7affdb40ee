// The hero's resistances and immunities from the race and the active items.
#include "engine/sheet.h"

#include "engine/sheet_internal.h"

namespace vm {

using sheet_detail::forEachActiveItem;
using sheet_detail::pushUnique;

Defenses computeDefenses(const Character& c, const Library& lib) {
    Defenses d;
    auto merge = [](std::vector<std::string>& out, const std::vector<std::string>& in) {
        for (const auto& s : in) pushUnique(out, s);
    };
    if (const RaceTemplate* race = lib.race(c.race)) {
        merge(d.damageResistances, race->damageResistances);
        merge(d.damageImmunities, race->damageImmunities);
        merge(d.conditionImmunities, race->conditionImmunities);
    }
    forEachActiveItem(c, lib, [&](const Template&, const ItemTemplate& item) {
        merge(d.damageResistances, item.damageResistances);
        merge(d.damageImmunities, item.damageImmunities);
        merge(d.conditionImmunities, item.conditionImmunities);
    });
    return d;
}

}  // namespace vm
