/*
 * Works out what damage, healing, rests, dice and battle turns do to a hero, without ever altering
 * the state passed in. Incoming amounts are cut to bounded whole numbers and stored counts are
 * held to valid ranges before any arithmetic. The results build on each other: spending a hit die
 * heals through applyHealing, and a long rest takes its dice from recoverHitDiceOnLongRest. A
 * death save needs two calls, rollDeathSave for the deltas and addDeathSaveRoll to add them. Lists
 * and maps inside a patch are written whole, so each is built from a copy of the old one.
 */
#include "engine/combat.h"

#include "engine/text/collate.h"
#include "engine/text/regex.h"
#include "engine/text/utf8.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vm {
namespace {

// Amounts beyond this are treated as this: far more than any hero's hit points,
// and small enough that no sum of them overflows an int.
constexpr double kMaxAmount = 1e8;

// The whole part of a positive finite amount, or 0 for anything else.
long long wholeAmount(double amount) {
    // Infinity gives 0 here, not the cap. A fraction below 1, such as 0.9, passes this test but
    // floors to 0, so callers treat it as no amount.
    if (!std::isfinite(amount) || amount <= 0) return 0;
    // The cap comes before the cast because converting a double too large for the integer type is
    // undefined.
    return static_cast<long long>(std::floor(std::min(amount, kMaxAmount)));
}

// Stored numbers may be anything an imported file held.
long long nonNegative(long long v) { return v < 0 ? 0 : v; }
int clamp03(int v) { return std::clamp(v, 0, 3); }

}  // namespace

CombatNumbers combatNumbers(const Sheet& sheet) {
    CombatNumbers n;
    // 1e9 fits in an int, so a huge finite maximum cannot overflow the cast. A negative maximum
    // passes through as it is.
    n.maxHp = static_cast<int>(std::floor(std::clamp(sheet.maxHp.value, -1e9, 1e9)));
    n.conMod = sheet.abilityMods[2];
    n.hitDice = sheet.hitDice;
    return n;
}

// ---- damage, healing, death saves ----

DeathSaves deathSavesOf(const PlayState& state) {
    if (!state.deathSaves) return {};
    return {clamp03(state.deathSaves->successes), clamp03(state.deathSaves->failures)};
}

Json deathSavesToJson(const DeathSaves& saves) {
    return Json{{"successes", saves.successes}, {"failures", saves.failures}};
}

// With 10 hit points, 5 temporary and 12 damage, 5 are absorbed and 7 remain, so the patch holds
// tempHp 0 and hp 3.
Json applyDamage(const PlayState& state, int maxHp, double amount, bool critical) {
    const long long dmg = wholeAmount(amount);
    if (dmg <= 0) return Json::object();
    const long long hp = nonNegative(state.hp);
    const long long temp = nonNegative(state.tempHp.value_or(0));
    const long long absorbed = std::min(temp, dmg);
    const long long remaining = dmg - absorbed;
    const long long newHp = std::max(0LL, hp - remaining);

    Json patch = Json::object();
    patch["tempHp"] = temp - absorbed;
    patch["hp"] = newHp;
    // Damage fully absorbed by temporary hit points stops here even for a hero already at 0, so it
    // adds no death save failure.
    if (remaining == 0 || newHp > 0) return patch;

    // At 0 hit points the hero falls unconscious and loses its concentration.
    if (std::find(state.conditions.begin(), state.conditions.end(), "unconscious") == state.conditions.end()) {
        std::vector<std::string> conditions = state.conditions;
        conditions.push_back("unconscious");
        patch["conditions"] = conditions;
    }
    if (state.concentration) patch["concentration"] = nullptr;

    // A hero who falls from above 0 with fewer than three successes, and without massive damage,
    // matches no branch below, and the stored saves stay untouched.
    DeathSaves saves = deathSavesOf(state);
    // Only the damage left after reaching 0 is compared with the maximum: at 5 hit points of 20, a
    // hit of 25 leaves 20 over and kills, while 24 does not.
    if (remaining - hp >= static_cast<long long>(maxHp)) {
        patch["deathSaves"] = deathSavesToJson({0, 3});
    } else if (saves.successes >= 3) {
        // This case must come before the one for 0 hit points, which would keep the three
        // successes and let dyingStatus go on answering "stable".
        patch["deathSaves"] = deathSavesToJson({0, critical ? 2 : 1});
    } else if (hp == 0) {
        // A critical hit on a hero at 0 counts as two failures.
        patch["deathSaves"] = deathSavesToJson({saves.successes, std::min(3, saves.failures + (critical ? 2 : 1))});
    }
    return patch;
}

Json applyHealing(const PlayState& state, int maxHp, double amount) {
    const long long heal = wholeAmount(amount);
    if (heal <= 0) return Json::object();
    // With a maximum of 20, healing 5 takes 18 to 20 and leaves 25 at 25.
    const long long hp = nonNegative(state.hp);
    // Healing stops at the maximum but never takes away hit points a fallen
    // maximum left above it.
    const long long healed = std::max(hp, std::min(static_cast<long long>(maxHp), hp + heal));
    // The saves are reset by any positive healing, even when the hit points are already full.
    Json patch{{"hp", healed}, {"deathSaves", deathSavesToJson({0, 0})}};
    // Regaining hit points from 0 ends the unconsciousness the fall brought.
    if (hp == 0 && healed > 0) {
        std::vector<std::string> conditions;
        for (const auto& id : state.conditions)
            if (id != "unconscious") conditions.push_back(id);
        // Equal sizes mean nothing was filtered out, so the patch leaves the condition list alone.
        if (conditions.size() != state.conditions.size()) patch["conditions"] = conditions;
    }
    return patch;
}

std::string dyingStatus(const DeathSaves& saves) {
    // Failures are tested first, so three of both counts as dead.
    if (saves.failures >= 3) return "dead";
    if (saves.successes >= 3) return "stable";
    return "dying";
}

DeathSaves setDeathSavePip(const PlayState& state, std::string_view which, int n) {
    DeathSaves saves = deathSavesOf(state);
    if (n < 1 || n > 3) return saves;
    // The pointer aims into the local copy, so the change below reaches the returned saves and not
    // the state.
    int* row = which == "successes" ? &saves.successes : which == "failures" ? &saves.failures : nullptr;
    if (!row) return saves;
    *row = *row == n ? n - 1 : n;
    return saves;
}

DeathSaveRoll rollDeathSave(const RandomSource& random) {
    DeathSaveRoll r;
    r.d20 = rollDie(20, random);
    // 20 and 1 are tested before the threshold of 10, otherwise they would count as a plain
    // success and a plain failure. A 20 sets no delta, only the revives flag.
    if (r.d20 >= 20) {
        r.outcome = "critical-success";
        r.revives = true;
    } else if (r.d20 <= 1) {
        r.outcome = "critical-failure";
        r.failuresDelta = 2;
    } else if (r.d20 >= 10) {
        r.outcome = "success";
        r.successesDelta = 1;
    } else {
        r.outcome = "failure";
        r.failuresDelta = 1;
    }
    return r;
}

// Stored counts are clamped before the delta is added, so a stored -4 with one failure gives 1,
// and 2 failures plus 2 give 3.
DeathSaves addDeathSaveRoll(const DeathSaves& saves, const DeathSaveRoll& roll) {
    return {std::min(3, clamp03(saves.successes) + roll.successesDelta),
            std::min(3, clamp03(saves.failures) + roll.failuresDelta)};
}

// ---- hit dice ----

std::vector<HitDiePool> hitDicePools(const std::vector<HitDiceEntry>& hitDice,
                                     const std::optional<std::map<int, int>>& hitDiceUsed) {
    std::vector<HitDiePool> pools;
    pools.reserve(hitDice.size());
    for (const auto& hd : hitDice) {
        HitDiePool p;
        p.die = hd.die;
        p.total = std::max(0, hd.count);
        int used = 0;
        if (hitDiceUsed) {
            auto it = hitDiceUsed->find(hd.die);
            if (it != hitDiceUsed->end()) used = it->second;
        }
        // The total was raised to at least 0 above because std::clamp needs its low bound no
        // higher than its high one. A stored 5 spent of 3 dice reads as 3.
        p.used = std::clamp(used, 0, p.total);
        pools.push_back(p);
    }
    return pools;
}

namespace {

// JSON object keys are strings, so die size 8 becomes the key "8". An empty map gives an empty
// object, not null.
Json intMapToJson(const std::map<int, int>& m) {
    Json o = Json::object();
    for (const auto& [k, v] : m) o[std::to_string(k)] = v;
    return o;
}

Json stringIntMapToJson(const std::map<std::string, int>& m) {
    Json o = Json::object();
    for (const auto& [k, v] : m) o[k] = v;
    return o;
}

}  // namespace

HitDieSpend spendHitDie(const PlayState& state, const CombatNumbers& sheet, int die, const RandomSource& random) {
    HitDieSpend out;
    const HitDiePool* pool = nullptr;
    // The pools stay in a named local because the pointer found below refers into them.
    auto pools = hitDicePools(sheet.hitDice, state.hitDiceUsed);
    for (const auto& p : pools)
        if (p.die == die) {
            pool = &p;
            break;
        }
    if (!pool || pool->used >= pool->total || die <= 0) return out;

    out.roll = rollDie(die, random);
    // A roll of 1 with a CON modifier of -2 heals 0, yet the die is still spent. In that case
    // applyHealing is skipped and the death saves stay.
    out.healed = std::max(0, out.roll + sheet.conMod);
    // This assignment replaces the whole patch, so it has to run before hitDiceUsed is added.
    if (out.healed > 0) out.patch = applyHealing(state, sheet.maxHp, out.healed);
    std::map<int, int> used = state.hitDiceUsed.value_or(std::map<int, int>{});
    // Counting on from the clamped pool value, not the raw stored one, also repairs an invalid
    // stored count. Other sizes keep theirs.
    used[die] = pool->used + 1;
    out.patch["hitDiceUsed"] = intMapToJson(used);

    const std::string d = "к" + std::to_string(die);
    out.label = "Кость хитов " + d;
    out.detail = d + " " + std::to_string(out.roll) + " " + (sheet.conMod >= 0 ? "+" : "−") +
                 std::to_string(std::abs(sheet.conMod)) + " ТЕЛ";
    return out;
}

HitDieSpend spendHitDie(const PlayState& state, const Sheet& sheet, int die, const RandomSource& random) {
    return spendHitDie(state, combatNumbers(sheet), die, random);
}

std::map<int, int> recoverHitDiceOnLongRest(const std::vector<HitDiceEntry>& hitDice,
                                            const std::optional<std::map<int, int>>& hitDiceUsed) {
    auto pools = hitDicePools(hitDice, hitDiceUsed);
    std::stable_sort(pools.begin(), pools.end(), [](const HitDiePool& a, const HitDiePool& b) { return a.die > b.die; });
    long long total = 0;
    for (const auto& p : pools) total += p.total;
    // Integer division rounds down, so 5 dice give back 2, and a single die still gives back 1
    // through the minimum. With 3d10 and 2d6, two of each spent, both d10 return and the result is
    // {6: 2}.
    long long budget = std::max(1LL, total / 2);
    std::map<int, int> kept;
    for (const auto& p : pools) {
        const long long recovered = std::min<long long>(p.used, budget);
        budget -= recovered;
        const int left = p.used - static_cast<int>(recovered);
        if (left > 0) kept[p.die] = left;
    }
    return kept;
}

// ---- rests ----

Json shortRest(const PlayState& state, const std::vector<ResourceCounter>& resources) {
    // Starting from the old counts keeps the resources this rest does not restore, since the patch
    // replaces the whole map.
    std::map<std::string, int> used = state.resourcesUsed.value_or(std::map<std::string, int>{});
    for (const auto& r : resources)
        if (r.recharge == "short" || r.unlimited) used[r.id] = 0;
    return Json{{"pactSlotsUsed", 0}, {"resourcesUsed", stringIntMapToJson(used)}};
}

Json longRest(const PlayState& state, const CombatNumbers& sheet, const std::vector<ResourceCounter>& resources) {
    std::map<std::string, int> used = state.resourcesUsed.value_or(std::map<std::string, int>{});
    for (const auto& r : resources)
        if (r.recharge != "none" || r.unlimited) used[r.id] = 0;
    Json patch = Json::object();
    patch["hp"] = sheet.maxHp;
    patch["tempHp"] = 0;
    patch["slotsUsed"] = Json::object();
    patch["pactSlotsUsed"] = 0;
    patch["concentration"] = nullptr;
    patch["deathSaves"] = deathSavesToJson({0, 0});
    patch["resourcesUsed"] = stringIntMapToJson(used);
    // Recovery works from the counts spent before the rest, and the result replaces the stored
    // map, so a size missing from it has no die spent.
    patch["hitDiceUsed"] = intMapToJson(recoverHitDiceOnLongRest(sheet.hitDice, state.hitDiceUsed));
    // A long rest lowers exhaustion by one level.
    if (const int level = exhaustionLevel(state); level > 0) patch.update(exhaustionPatch(state, level - 1));
    return patch;
}

Json longRest(const PlayState& state, const Sheet& sheet, const std::vector<ResourceCounter>& resources) {
    return longRest(state, combatNumbers(sheet), resources);
}

Json reconcileMaxHp(const PlayState& state, int maxHp) {
    if (!state.hpMaxSeen) return Json{{"hpMaxSeen", maxHp}};
    const int seen = *state.hpMaxSeen;
    if (maxHp == seen) return Json::object();
    // A hero at 0 gets only the new maximum recorded, so a higher maximum never revives anyone.
    if (maxHp > seen && state.hp > 0) {
        // From 15 hit points, a maximum going from 20 to 26 gives 21. The cap matters for a hero
        // above the old maximum: 25 would become 31 but stops at 26.
        const long long raised = std::min<long long>(maxHp, static_cast<long long>(state.hp) + (static_cast<long long>(maxHp) - seen));
        // A hero already above the new maximum keeps what it has.
        return Json{{"hp", std::max<long long>(state.hp, raised)}, {"hpMaxSeen", maxHp}};
    }
    return Json{{"hpMaxSeen", maxHp}};
}

// 25 damage gives 12, and anything below 22 stays at 10.
int concentrationCheckDC(double damage) {
    if (!std::isfinite(damage) || damage <= 0) return 10;
    return static_cast<int>(std::max(10.0, std::floor(std::min(damage, kMaxAmount) / 2)));
}

// ---- battle ----

BattleState startBattle() { return BattleState{1, "mine"}; }

TurnResult passTurn(const BattleState& battle, const std::vector<TimedEffect>& effects) {
    TurnResult r;
    const int round = std::max(1, battle.round);
    r.effects = effects;
    // Only the exact text "enemy" closes a round; any other stored turn counts as the hero's own
    // and passes to the enemy.
    if (battle.turn == "enemy") {
        r.battle = BattleState{round < std::numeric_limits<int>::max() ? round + 1 : round, "mine"};
        // An effect that reaches 0 stays in the list; dropping it is left to removeTimedEffect.
        for (auto& e : r.effects) e.rounds = std::max(0, e.rounds - 1);
        r.roundAdvanced = true;
    } else {
        r.battle = BattleState{round, "enemy"};
    }
    return r;
}

std::vector<TimedEffect> addTimedEffect(const std::vector<TimedEffect>& effects, std::string_view name,
                                        double rounds) {
    std::string trimmed(text::trim(name));
    if (trimmed.empty()) return effects;
    int whole = 0;
    // 2.9 rounds become 2. An effect with 0 rounds is still added.
    if (std::isfinite(rounds) && rounds > 0) whole = static_cast<int>(std::trunc(std::min(rounds, kMaxAmount)));
    std::vector<TimedEffect> out = effects;
    out.push_back({std::move(trimmed), whole});
    return out;
}

std::vector<TimedEffect> setTimedEffectRounds(const std::vector<TimedEffect>& effects, long long index,
                                              long long rounds) {
    if (index < 0 || index >= static_cast<long long>(effects.size())) return effects;
    std::vector<TimedEffect> out = effects;
    out[static_cast<std::size_t>(index)].rounds = static_cast<int>(std::clamp<long long>(rounds, 0, static_cast<long long>(kMaxAmount)));
    return out;
}

std::vector<TimedEffect> removeTimedEffect(const std::vector<TimedEffect>& effects, long long index) {
    if (index < 0 || index >= static_cast<long long>(effects.size())) return effects;
    std::vector<TimedEffect> out = effects;
    out.erase(out.begin() + static_cast<std::ptrdiff_t>(index));
    return out;
}

Json effectsPatch(const std::vector<TimedEffect>& effects) {
    Json arr = Json::array();
    for (const auto& e : effects) arr.push_back(Json{{"name", e.name}, {"rounds", e.rounds}});
    return Json{{"effects", std::move(arr)}};
}

// Round, turn and effects go into one patch, so the countdown made by passTurn is stored together
// with its round.
Json battlePatch(const BattleState& battle, const std::vector<TimedEffect>& effects) {
    Json p = effectsPatch(effects);
    p["battle"] = Json{{"round", battle.round}, {"turn", battle.turn}};
    return p;
}

Json endBattlePatch() { return Json{{"battle", nullptr}, {"effects", nullptr}}; }

// ---- consumables ----

bool isConsumable(const ItemTemplate& item) { return item.kind == "consumable"; }

std::vector<InventoryEntry> inventoryLessOne(const std::vector<InventoryEntry>& inventory, const std::string& ref) {
    std::vector<InventoryEntry> out = inventory;
    // Only the first entry with this ref is touched, the same one carriedCount reads.
    auto it = std::find_if(out.begin(), out.end(), [&](const InventoryEntry& e) { return e.ref == ref; });
    if (it == out.end()) return out;
    if (it->quantity() > 1) it->qty = it->quantity() - 1;
    else out.erase(it);
    return out;
}

int carriedCount(const std::vector<InventoryEntry>& inventory, const std::string& ref) {
    for (const InventoryEntry& e : inventory)
        if (e.ref == ref) return e.quantity();
    return 0;
}

std::optional<std::string> consumableHealFormula(const ItemTemplate& item) {
    static const text::Regex kHealing{R"((?:восстанавлива|восстанови|лечен|исцел)[а-яё]*)"};
    static const text::Regex kDice{R"((\d+)?\s*[кдkd]\s*(\d+)\s*(?:([+\-−])\s*(\d+))?)"};
    // The healing word and the dice are looked for separately, so the first dice expression
    // anywhere in the text is taken once a healing word is present.
    if (!item.description || !kHealing.test(*item.description)) return std::nullopt;
    auto m = kDice.search(*item.description);
    if (!m) return std::nullopt;
    // A die without a count means one: "d8" becomes "1к8".
    std::string out = m->has(1) ? std::string((*m)[1]) : std::string("1");
    out += "к";
    out += (*m)[2];
    if (m->has(3) && m->has(4)) {
        // A typographic minus is written as a plain hyphen, so "2к4 − 1" becomes "2к4-1".
        out += (*m)[3] == "+" ? "+" : "-";
        out += (*m)[4];
    }
    return out;
}

}  // namespace vm
