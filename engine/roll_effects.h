#pragma once
// The effects of conditions and of armour worn without proficiency on the hero's
// rolls: advantage and disadvantage entries with their Russian causes, the notes
// shown beside them, and how the entries of one roll resolve.
#include "core/character.h"
#include "core/json.h"
#include "core/library.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

struct RollEffect {
    std::string mode;    // advantage | disadvantage
    std::string source;  // Russian cause: "отравлен", "Кольчуга (нет владения)"
    std::optional<std::string> ability;                 // save entries: the one save affected
    std::optional<std::vector<std::string>> abilities;  // check entries: absent = every check

    bool operator==(const RollEffect&) const = default;
};

struct RollEffects {
    std::vector<RollEffect> attack;
    std::vector<RollEffect> check;
    std::vector<RollEffect> save;
    std::vector<RollEffect> attacked;  // attacks against the hero, shown only
    std::vector<std::string> notes;

    bool operator==(const RollEffects&) const = default;
};

// The fixed table of condition effects; ids without a row add nothing.
RollEffects conditionRollEffects(const std::vector<std::string>& conditionIds);

// Disadvantages from equipped armour and shields the hero has no proficiency with
// (inventoryProficiencies: classes, multiclassing, features, feats).
RollEffects armorProficiencyEffects(const Character& character, const Library& library);

// Each list is the concatenation over the bundles, in order.
RollEffects mergeRollEffects(std::initializer_list<RollEffects> bundles);
RollEffects mergeRollEffects(const std::vector<RollEffects>& bundles);

// The entries that apply to one roll.
std::vector<RollEffect> attackRollEffects(const RollEffects& effects);
std::vector<RollEffect> checkRollEffects(const RollEffects& effects, std::string_view ability);
std::vector<RollEffect> saveRollEffects(const RollEffects& effects, std::string_view ability);

// "advantage", "disadvantage" or "normal": advantage and disadvantage cancel however
// many of each there are. Without entries the base mode stands.
std::string resolveRollMode(std::string_view base, const std::vector<RollEffect>& entries);

Json rollEffectsToJson(const RollEffects& effects);

}  // namespace vm
