#pragma once
// Play-state rules of a session: damage and healing, death saves, hit dice, rests,
// the maximum hit points kept in step, concentration, battle rounds with timed
// effects and healing consumables; the effects of conditions and unproficient
// armour on rolls are in engine/roll_effects.h.
//
// Every operation is pure. Those that change the hero's state return a patch: a JSON
// object holding only the state fields to replace (JSON null removes a field, an
// empty object means no change), ready for AppState::patchState. None of them throws,
// whatever the state holds: hit points above the maximum, negative numbers from an
// imported file, unknown condition ids.
#include "core/character.h"
#include "core/json.h"
#include "core/library.h"
#include "engine/dice.h"
#include "engine/resources.h"
#include "engine/roll_effects.h"
#include "engine/sheet.h"

#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

// ---- numbers taken from the Sheet ----

// What the hit-point rules need from the Sheet.
struct CombatNumbers {
    int maxHp = 0;
    int conMod = 0;
    std::vector<HitDiceEntry> hitDice;  // largest die first, as the Sheet lists them
};

// The Sheet's maximum hit points (rounded down), CON modifier and hit dice.
CombatNumbers combatNumbers(const Sheet& sheet);

// ---- damage, healing, death saves ----

// Temporary hit points absorb first; at 0 hit points the death saves change
// (massive damage kills outright, a stable hero starts dying again, further damage
// adds a failure). A non-finite or non-positive amount gives an empty patch.
// At 0 hit points the condition "unconscious" is set and concentration ends; a
// `critical` hit on a hero already at 0 adds two failures instead of one.
Json applyDamage(const PlayState& state, int maxHp, double amount, bool critical = false);

// Raises hit points up to the maximum (never lowering hit points that are already
// above it) and resets the death saves; a hero lifted from 0 is no longer
// unconscious. A non-finite or non-positive amount gives an
// empty patch.
Json applyHealing(const PlayState& state, int maxHp, double amount);

// The death saves, each count kept within 0..3; zero and zero when absent.
DeathSaves deathSavesOf(const PlayState& state);

// "dead" (3 failures), "stable" (3 successes) or "dying"; meaningful at 0 hit points.
std::string dyingStatus(const DeathSaves& saves);

// Tapping mark n (1..3) of the "successes" or "failures" row: the row's count
// becomes n, or n - 1 when it already was n. Anything else leaves the saves as they are.
DeathSaves setDeathSavePip(const PlayState& state, std::string_view which, int n);

struct DeathSaveRoll {
    int d20 = 0;
    std::string outcome;  // critical-success, critical-failure, success, failure
    int successesDelta = 0;
    int failuresDelta = 0;
    bool revives = false;  // a natural 20: the caller heals 1 hit point
};

DeathSaveRoll rollDeathSave(const RandomSource& random = {});

// The saves with the roll's deltas added, each count capped at 3.
DeathSaves addDeathSaveRoll(const DeathSaves& saves, const DeathSaveRoll& roll);

// Death saves as stored: {"successes": s, "failures": f}.
Json deathSavesToJson(const DeathSaves& saves);

// ---- hit dice ----

struct HitDiePool {
    int die = 0;
    int total = 0;
    int used = 0;  // within 0..total

    bool operator==(const HitDiePool&) const = default;
};

// One pool per Sheet entry, in the Sheet's order.
std::vector<HitDiePool> hitDicePools(const std::vector<HitDiceEntry>& hitDice,
                                     const std::optional<std::map<int, int>>& hitDiceUsed);

struct HitDieSpend {
    int roll = 0;    // the die as rolled; 0 when nothing was spent
    int healed = 0;  // max(0, roll + CON modifier)
    Json patch = Json::object();
    std::string label;   // roll-log line: "Кость хитов к8"
    std::string detail;  // "к8 5 +2 ТЕЛ"
};

// Rolls one hit die of the given size and heals by it. A size the hero has no
// unspent die of changes nothing (no roll, empty patch).
HitDieSpend spendHitDie(const PlayState& state, const CombatNumbers& sheet, int die,
                        const RandomSource& random = {});
HitDieSpend spendHitDie(const PlayState& state, const Sheet& sheet, int die, const RandomSource& random = {});

// Half the hero's hit dice (at least one) come back, largest dice first. Sizes the
// hero no longer has and sizes with nothing left spent are dropped.
std::map<int, int> recoverHitDiceOnLongRest(const std::vector<HitDiceEntry>& hitDice,
                                            const std::optional<std::map<int, int>>& hitDiceUsed);

// ---- rests ----

// The resource list is the hero's class resources followed by its feat resources.
// Pact slots and every "short" resource come back; an unlimited one is cleared.
Json shortRest(const PlayState& state, const std::vector<ResourceCounter>& resources);

// Full hit points, no temporary ones, all slots, no concentration, death saves reset,
// every listed resource except those that never recharge (an unlimited one is
// cleared all the same), and half the hit dice.
// Conditions, the battle and timed effects stay.
Json longRest(const PlayState& state, const CombatNumbers& sheet, const std::vector<ResourceCounter>& resources);
Json longRest(const PlayState& state, const Sheet& sheet, const std::vector<ResourceCounter>& resources);

// Keeps current hit points in step with a changed maximum: the first sight records
// it, a higher maximum raises hit points by the gain (when above 0), a lower one
// never lowers them. An empty patch when nothing changes.
Json reconcileMaxHp(const PlayState& state, int maxHp);

// The DC of the CON save that keeps concentration after damage: max(10, damage / 2).
int concentrationCheckDC(double damage);

// ---- battle ----

BattleState startBattle();

struct TurnResult {
    BattleState battle;
    std::vector<TimedEffect> effects;
    bool roundAdvanced = false;
};

// "mine" -> "enemy" in the same round; "enemy" -> "mine" of the next round, with every
// timed effect one round shorter (never below 0).
TurnResult passTurn(const BattleState& battle, const std::vector<TimedEffect>& effects);

// Appends an effect with the trimmed name and the whole part of the rounds (at least
// 0; not a number counts as 0). An empty name adds nothing.
std::vector<TimedEffect> addTimedEffect(const std::vector<TimedEffect>& effects, std::string_view name,
                                        double rounds);
// An index outside the list changes nothing.
std::vector<TimedEffect> setTimedEffectRounds(const std::vector<TimedEffect>& effects, long long index,
                                              long long rounds);
std::vector<TimedEffect> removeTimedEffect(const std::vector<TimedEffect>& effects, long long index);

// Patches for the battle fields.
Json battlePatch(const BattleState& battle, const std::vector<TimedEffect>& effects);
Json endBattlePatch();  // removes the battle and its effects
Json effectsPatch(const std::vector<TimedEffect>& effects);  // the whole new effects list

// ---- consumables ----

bool isConsumable(const ItemTemplate& item);

// The inventory with one `ref` less (a consumable used from the belt, the
// inventory's remove button): its entry loses one from `qty` when it holds more
// than one (absent counts 1), else the entry goes. An item not carried changes nothing.
std::vector<InventoryEntry> inventoryLessOne(const std::vector<InventoryEntry>& inventory, const std::string& ref);

// How many of `ref` the hero carries for the quick-access belt: the entry's `qty`
// (absent 1), 0 when not carried.
int carriedCount(const std::vector<InventoryEntry>& inventory, const std::string& ref);

// The healing dice a consumable's description names ("2к4+2"), if it speaks of healing.
std::optional<std::string> consumableHealFormula(const ItemTemplate& item);

}  // namespace vm
