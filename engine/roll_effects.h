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
    std::optional<std::string> ability;                 // save entries: the one save affected (absent: every save)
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

// ---- exhaustion (six levels) ----
// 1 disadvantage on ability checks; 2 speed halved; 3 disadvantage on attacks and
// saving throws; 4 hit point maximum halved; 5 speed 0; 6 death. Each level has
// the effects of the levels below it.
inline constexpr int kMaxExhaustion = 6;
// The level 0..6: the stored level, else 1 for a hero that carries only the
// condition "exhaustion" (stored before levels existed).
int exhaustionLevel(const PlayState& state);
// The state patch that sets the level (0..6): `exhaustion` (removed at 0) and the
// condition "exhaustion" kept in step with it.
Json exhaustionPatch(const PlayState& state, int level);
// The roll effects of a level, with sources "Истощение {n}".
RollEffects exhaustionRollEffects(int level);
// The conditions' effects and the exhaustion level's, as the combat sheet rolls.
RollEffects stateRollEffects(const PlayState& state);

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
