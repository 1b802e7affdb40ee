// The hero's resistances and immunities from the race, its features and traits, and
// the active items.
#include "engine/sheet.h"
#include "engine/race_traits.h"

#include "engine/sheet_internal.h"
#include "engine/vocab.h"

namespace vm {

using sheet_detail::forEachActiveItem;
using sheet_detail::forEachFeatureModifier;
using sheet_detail::pushUnique;

// Gathers the three lists in a fixed order: race, then race-trait and class-feature modifiers,
// then active items. Each entry stays where it was first found, and a later source naming the same
// string adds nothing. The strings remain raw keys and ids; defenseNames turns them into display
// text.
Defenses computeDefenses(const Character& c, const Library& lib) {
    Defenses d;
    auto merge = [](std::vector<std::string>& out, const std::vector<std::string>& in) {
        for (const auto& s : in) pushUnique(out, s);
    };
    // An unknown race id skips only this block; class features and items still count.
    if (const RaceTemplate* race = lib.race(c.race)) {
        merge(d.damageResistances, race->damageResistances);
        merge(d.damageImmunities, race->damageImmunities);
        merge(d.conditionImmunities, race->conditionImmunities);
        merge(d.damageResistances, raceTraitGrants(c, lib).resistances);
    }
    // Features and traits that grant a defence (Purity of Body): the damage type or
    // condition id as the modifier's words.
    forEachFeatureModifier(c, lib, [&](const Modifier& m, std::string_view, int, const ClassEntry*) {
        // get_if gives null when the modifier holds another type of value, so such modifiers are
        // passed over here.
        const std::string* words = std::get_if<std::string>(&m.value);
        if (!words || words->empty()) return;
        if (m.target.kind == "damageResistance") pushUnique(d.damageResistances, *words);
        if (m.target.kind == "damageImmunity") pushUnique(d.damageImmunities, *words);
        if (m.target.kind == "conditionImmunity") pushUnique(d.conditionImmunities, *words);
    });
    // An equipped item that requires attunement adds nothing until the hero is attuned to it.
    forEachActiveItem(c, lib, [&](const Template&, const ItemTemplate& item) {
        merge(d.damageResistances, item.damageResistances);
        merge(d.damageImmunities, item.damageImmunities);
        merge(d.conditionImmunities, item.conditionImmunities);
    });
    return d;
}

// Translates entry by entry, keeping order and length, so two keys sharing one name would both be
// shown.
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
        // A condition record with an empty name also falls back to its id, so no blank entry comes
        // from it.
        conditions.push_back(t && !t->name.empty() ? t->name : id);
    }
    // Positional initialisation: the order must match the field order of Defenses, as all three
    // lists have the same type.
    return {damage(d.damageResistances), damage(d.damageImmunities), std::move(conditions)};
}

}  // namespace vm
