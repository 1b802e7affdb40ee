#pragma once
// The derived view of a hero: every number the play screens show, each with the
// labelled contributions that make it up. Pure functions of a Character and the
// Library; nothing here is stored, the screens recompute it after every change.
//
// Bonus-source labels are part of the contract: "база", "БМ", "БМ ×2 (компетенция)",
// the short ability names ("СИЛ" … "ХАР"), race, feat and item names. The combat
// sheet recognises a proficient save by a source labelled "БМ".
#include "core/character.h"
#include "core/library.h"
#include "engine/sourced.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vm {

// A Modifier together with the display name of the item or feat carrying it.
struct SourcedModifier {
    Modifier modifier;
    std::string source;
};

// A skill's value, its governing ability and how proficient the hero is.
struct SkillValue : SourcedValue {
    std::string_view ability;           // AbilityKey
    std::string_view proficiency = "none";  // "none", "prof" or "expertise"
};

struct HitDiceEntry {
    int die = 8;    // sides
    int count = 0;  // dice
    bool operator==(const HitDiceEntry&) const = default;
};

// One class of the hero that casts, with its save DC and spell attack bonus.
struct CastingClass {
    std::string classId;
    std::string className;
    std::string ability;  // AbilityKey
    SourcedValue saveDC;
    SourcedValue spellAttack;
};

struct PactMagic {
    int slots = 0;
    int slotLevel = 0;
    bool operator==(const PactMagic&) const = default;
};

// An invocation that changes a spell's damage line.
struct SpellDamageMod {
    bool addSpellMod = false;
    std::string source;  // the invocation's name
    bool operator==(const SpellDamageMod&) const = default;
};

struct Passives {
    SourcedValue perception;     // "Внимательность"
    SourcedValue investigation;  // "Анализ"
    SourcedValue insight;        // "Проницательность"
};

struct Carry {
    double value = 0;  // pounds carried, one decimal
    double max = 0;    // carrying capacity: final STR score × 15
};

struct Attunement {
    int used = 0;
    int max = 3;
};

// A modifier that could not be applied (its formula failed): the carrier's name
// and the formula's Russian message. The modifier is skipped; the rest of the
// sheet is computed as if it were not there.
struct SheetError {
    std::string source;
    std::string message;
    bool operator==(const SheetError&) const = default;
};

struct Sheet {
    std::string name;
    int totalLevel = 0;
    int proficiencyBonus = 2;
    // Indexed in kAbilities order (str, dex, con, int, wis, cha).
    std::array<SourcedValue, 6> abilityScores{};
    std::array<int, 6> abilityMods{};
    std::array<SourcedValue, 6> saves{};
    // The hero adds its proficiency to the save: from its first class, a feat, or a
    // feature that grants it ("proficiency not already given", Diamond Soul).
    std::array<bool, 6> saveProficient{};
    // Indexed in kSkills order.
    std::array<SkillValue, 18> skills{};
    Passives passives;
    SourcedValue initiative;
    SourcedValue speed;
    SourcedValue armorClass;
    SourcedValue maxHp;
    std::vector<HitDiceEntry> hitDice;          // largest die first
    std::vector<CastingClass> spellcasting;      // in class-entry order
    std::vector<int> spellSlots;                 // entry 0 = spell level 1
    std::optional<PactMagic> pactMagic;
    Carry carry;
    Attunement attunement;
    std::map<std::string, SpellDamageMod> spellDamageMods;  // spell id -> entry
    std::vector<SheetError> errors;

    // Lookups by key; an unknown key gives a zero value.
    const SourcedValue& abilityScore(std::string_view ability) const;
    int abilityMod(std::string_view ability) const;
    const SourcedValue& save(std::string_view ability) const;
    const SkillValue& skill(std::string_view skill) const;
    const SourcedValue& passivePerception() const { return passives.perception; }
};

Sheet computeSheet(const Character& character, const Library& library);

// ---- race ----

// The hero's race with the chosen subrace merged in; nothing when the race id is
// not in the Library.
std::optional<RaceTemplate> effectiveRace(const Character& character, const Library& library);
// The race's name as the sheet labels it: the subrace's name when one is chosen
// and named, else the race's (empty without a race).
std::string effectiveRaceName(const Character& character, const Library& library);

// Skills a race grants: its `skillProficiencies` when not empty, otherwise those
// read from its trait texts.
std::vector<std::string> raceSkillProficiencies(const RaceTemplate& race);
// The skills a race with its subrace gives outright, the one rule the sheet and the
// wizard share: the race's (as above), then the subrace's listed skills and those
// its traits name, without repeats. Picks of a trait's skill choice are not in it.
std::vector<std::string> raceSkills(const RaceTemplate& race, const Subrace* subrace);
// Skill keys named after a proficiency word ("владение навыком Скрытность") in a
// Russian or English text, in order of finding.
std::vector<std::string> skillProficienciesFromText(std::string_view text);

// ---- items and modifiers ----

// Equipped items that exist in the Library, in inventory order, without those
// that need attunement the hero has not given them.
std::vector<const Template*> activeItems(const Character& character, const Library& library);
// The modifiers of the active items, then those of the feats (with the chosen
// ability increase of a feat after its own modifiers).
std::vector<SourcedModifier> collectModifiers(const Character& character, const Library& library);

// ---- armour ----

// The ability (besides DEX) a text grants for armour class without armour, read
// from wording such as "без доспехов ... модификатор Мудрости". Never "dex".
std::optional<std::string> unarmoredDefenseFromText(std::string_view text);
// The class's `unarmoredDefense`, or the first one found in its own features.
std::optional<std::string> classUnarmoredDefense(const ClassTemplate& cls);

// ---- attacks, defences, companion values ----

struct Attack {
    std::string ref;      // item id; empty for the unarmed strike
    std::string name;
    std::string ability;  // AbilityKey
    SourcedValue attack;
    std::string damage;   // "1d8+3"
    std::optional<std::string> damageVersatile;
    std::string damageType;
    std::optional<std::string> range;
    std::vector<std::string> properties;
};

std::vector<Attack> computeAttacks(const Character& character, const Sheet& sheet, const Library& library);

struct Defenses {
    std::vector<std::string> damageResistances;
    std::vector<std::string> damageImmunities;
    std::vector<std::string> conditionImmunities;
};

Defenses computeDefenses(const Character& character, const Library& library);
// The same lists as shown: damage types by their Russian names, conditions by the
// Library's names (an unknown key or id as it stands).
Defenses defenseNames(const Defenses& defenses, const Library& library);

// A contribution to a StatLine: a number, or a text such as a die ("1d10") or a
// signed modifier ("+4").
struct StatSource {
    std::string label;
    std::variant<double, std::string> value = 0.0;
    bool operator==(const StatSource&) const = default;
};

// One labelled value of a companion's action or of a spell card.
struct StatLine {
    std::string label;
    std::variant<double, std::string> value = 0.0;
    std::string prefix;  // "+", "СЛ " or empty
    std::optional<std::vector<StatSource>> sources;
};

// The value line of a creature's action stat. A creature without `abilities`
// (or without one of the six scores) counts that modifier as 0. A damage formula
// that does not parse throws FormulaError; the caller decides how to show it.
StatLine computeCreatureStat(const ActionStat& stat, const CreatureTemplate& creature);

// ---- JSON ----

// {"value": v, "sources": [{"label": l, "value": v}]}, whole numbers as integers.
Json sourcedValueToJson(const SourcedValue& v);
// The Sheet with its field names (abilityScores, saves, skills keyed by their
// keys; passivePerception beside passives; pactMagic null when absent).
Json sheetToJson(const Sheet& sheet);
Json attackToJson(const Attack& attack);
Json defensesToJson(const Defenses& defenses);
Json statLineToJson(const StatLine& line);

}  // namespace vm
