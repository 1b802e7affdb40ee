// The hero's resistances and immunities from the race and the active items.
#include "engine/sheet.h"

#include "engine/sheet_internal.h"
#include "engine/vocab.h"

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

Defenses defenseNames(const Defenses& d, const Library& lib) {
    auto damage = [](const std::vector<std::string>& keys) {
        std::vector<std::string> names;
        for (const auto& k : keys) {
            const DamageTypeInfo* t = findDamageType(k);
            names.push_back(t ? std::string(t->ru) : k);
        }
        return names;
    };
    std::vector<std::string> conditions;
    for (const auto& id : d.conditionImmunities) {
        const Template* t = lib.get(TemplateKind::Condition, id);
        conditions.push_back(t && !t->name.empty() ? t->name : id);
    }
    return {damage(d.damageResistances), damage(d.damageImmunities), std::move(conditions)};
}

}  // namespace vm
