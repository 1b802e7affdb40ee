#pragma once
// Template records: the nine kinds of game content (classes, races, backgrounds,
// feats, spells, items, creatures, conditions, invocations).
//
// Every record keeps `raw`, the JSON object it was read from. Writing a record back
// (templateToJson) starts from `raw` and overwrites the fields this program knows,
// so fields it does not know survive storage and export unchanged, in place.
// Optional fields are std::optional / empty vectors; writers leave them out.
// Every record compares by value: a stored field that still reads back equal to the
// record's value is written exactly as it was stored (number form, nested unknown
// fields and key order included); only changed fields are written anew.
#include "core/json.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vm {

enum class TemplateKind { Class, Race, Background, Feat, Spell, Item, Creature, Condition, Invocation };

inline constexpr std::array<TemplateKind, 9> kAllKinds = {
    TemplateKind::Class, TemplateKind::Race, TemplateKind::Background,
    TemplateKind::Feat, TemplateKind::Spell, TemplateKind::Item,
    TemplateKind::Creature, TemplateKind::Condition, TemplateKind::Invocation};

std::string_view kindKey(TemplateKind k);        // "class" (store key, `_kind`)
std::string_view kindPlural(TemplateKind k);     // "classes" (Library map, pack array)
std::string_view kindRussian(TemplateKind k);    // "Класс" (editor title)
std::string_view kindIdPrefix(TemplateKind k);   // "class", "bg", "cond", "inv", ...
std::optional<TemplateKind> kindFromKey(std::string_view key);
std::optional<TemplateKind> kindFromPlural(std::string_view plural);

// ---- modifiers (items, feats, class features, race traits) ----
struct ModifierTarget {
    std::string kind;                  // abilityScore, setAbilityScore, save, saveAll, skill, check,
                                       // initiative, speed, ac, unarmoredAc, hpMax, spellDC,
                                       // spellAttack, armorProficiency, weaponProficiency
    std::optional<std::string> ability;
    std::optional<std::string> skill;
    std::optional<std::string> classRef;  // JSON "class": spellDC/spellAttack of this class's spells only

    bool operator==(const ModifierTarget&) const = default;
};

struct Modifier {
    ModifierTarget target;
    // A number or a formula text; for armorProficiency/weaponProficiency the words
    // of the proficiency, as in a class's lists ("тяжёлые доспехи").
    std::variant<double, std::string> value = 0.0;
    // Conditions that must all hold: noArmor, noShield, notHeavyArmor, notProficient.
    std::vector<std::string> when;

    bool operator==(const Modifier&) const = default;
};

// ---- shared sub-records ----
struct GearEntry {
    // exactly one shape: ref(+qty) | choose(+label) | note
    std::optional<std::string> ref;
    int qty = 1;
    std::vector<std::string> choose;
    std::optional<std::string> label;
    std::optional<std::string> note;

    bool operator==(const GearEntry&) const = default;
};

struct SkillChoice {
    int count = 1;
    std::vector<std::string> from;  // SkillKey; empty = any skill

    bool operator==(const SkillChoice&) const = default;
};

struct AbilityChoice {
    std::vector<std::string> options;
    int amount = 1;
    int count = 1;  // how many different abilities get `amount` (a half-elf: two)

    bool operator==(const AbilityChoice&) const = default;
};

struct FeatRollHint {
    std::string mode;  // advantage | disadvantage
    std::string on;    // attack | save | check
    std::string when;

    bool operator==(const FeatRollHint&) const = default;
};

struct SpellGrant {
    int cantrips = 0;
    int level1 = 0;
    bool chooseClass = false;
    std::optional<std::string> classRef;
    bool oncePerRest = false;

    bool operator==(const SpellGrant&) const = default;
};

// One alternative of a race trait the hero picks (a dragonborn's ancestor): the
// damage type it gives, and for a breath the area and the save.
struct TraitOption {
    std::string id;
    std::string name;
    std::optional<std::string> damageType;  // as the sheet names it: "огонь"
    std::optional<std::string> area;        // "линия 5 × 30 фт"
    std::optional<std::string> save;        // AbilityKey of the target's save

    bool operator==(const TraitOption&) const = default;
};

// A race trait used as an action against a save (a dragonborn's breath): DC 8 +
// `ability` modifier + proficiency bonus, damage by character level, type, area
// and save from the option picked for `optionsFrom` (a trait id).
struct TraitSaveAction {
    std::string ability = "con";
    std::map<int, std::string> damageByLevel;  // level from which -> dice ("2к6")
    std::optional<std::string> optionsFrom;
    std::string recharge = "short";  // short | long: once between such rests

    bool operator==(const TraitSaveAction&) const = default;
};

struct Trait {
    std::optional<std::string> id = std::nullopt;  // races carry ids, creatures not
    std::string name;
    std::string text;
    std::vector<Modifier> modifiers;  // race traits: effects on the sheet
    // Race traits only; each pick is stored under the trait id in
    // `choices.raceChoices` (core/character.h).
    std::optional<AbilityChoice> abilityChoice = std::nullopt;  // +amount to `count` abilities of `options`
    std::optional<SkillChoice> skillChoice = std::nullopt;
    std::vector<std::string> tools = {};              // tool proficiencies given outright (words)
    std::optional<SkillChoice> toolChoice = std::nullopt;       // tool item ids to pick from
    int languageChoice = 0;                      // languages of the hero's choice
    std::optional<SpellGrant> spellGrant = std::nullopt;        // cantrips of a class's list
    std::optional<std::string> spellAbility = std::nullopt;     // their casting ability
    std::vector<TraitOption> options = {};            // one to pick
    std::optional<TraitSaveAction> saveAction = std::nullopt;
    std::vector<FeatRollHint> rollHints = {};

    bool operator==(const Trait&) const = default;
};

// Spell ids by the class level from which they count: {"3": ["misty-step"], "5": [...]}.
using SpellsByLevel = std::map<int, std::vector<std::string>>;

// One of a feature's alternatives the hero picks (a druid's land).
struct FeatureSpellOption {
    std::string id;
    std::string name;
    SpellsByLevel byLevel;

    bool operator==(const FeatureSpellOption&) const = default;
};

// The spells a class feature gives. "prepared": always prepared from their class
// level, outside the prepared-spell limit. "expanded": they join the class's own list
// (the hero may learn or prepare them as class spells). With `options` the spells are
// those of the option the hero picked (`choices.featureOptions[feature id]`).
struct FeatureSpells {
    std::string mode = "prepared";
    SpellsByLevel byLevel;
    std::vector<FeatureSpellOption> options;

    bool operator==(const FeatureSpells&) const = default;
};

// A feature that doubles the proficiency bonus of skills the hero is proficient in:
// `count` picks, which may also be the tools listed (the rogue's thieves' tools).
struct ExpertiseGrant {
    int count = 2;
    std::vector<std::string> tools;  // pick keys besides skills, e.g. "thieves-tools"

    bool operator==(const ExpertiseGrant&) const = default;
};

struct ClassFeature {
    std::string id;
    std::string name;
    std::string text;
    std::vector<Modifier> modifiers;  // effects on the sheet from the feature's level
    std::optional<FeatureSpells> spells = std::nullopt;
    std::optional<ExpertiseGrant> expertise = std::nullopt;
    // A feature of the class's own subclass written into the class's progression
    // (the compiled-in classes carry their SRD subclass this way): it applies while
    // the hero has chosen no subclass or this one.
    std::optional<std::string> subclass = std::nullopt;

    bool operator==(const ClassFeature&) const = default;
};

// Whether a class feature applies to a class entry whose chosen subclass is `chosen`.
inline bool featureApplies(const ClassFeature& f, const std::optional<std::string>& chosen) {
    return !f.subclass || !chosen || *chosen == *f.subclass;
}

// ---- class ----
struct SpellcastingBlock {
    std::string type = "known";          // "known" | "prepared"
    std::string ability = "int";
    std::string slotProgression = "none"; // full, half, third, pact, artificer, none
    std::optional<std::string> preparedFormula;
    // The class prepares from a spellbook it writes spells into (the wizard), not
    // from its whole list.
    bool spellbook = false;
    // Cantrips and spells known by class level (entry 0 is level 1); a level beyond
    // a shorter list reads its last entry. Absent: the class has no such table.
    std::optional<std::vector<int>> cantripsKnown, spellsKnown;

    bool operator==(const SpellcastingBlock&) const = default;
};

struct ClassResource {
    std::string id;
    std::string name;
    std::optional<std::string> max;      // formula text
    std::vector<int> maxByLevel;         // takes precedence over max when non-empty
    std::optional<int> minLevel;
    std::string recharge = "long";       // short | long | none
    std::optional<std::string> display;  // pips | pool
    // The level from which the resource recharges on a short rest even when
    // `recharge` is "long" (bard inspiration from level 5). Built-in data only.
    std::optional<int> shortRestFromLevel;
    // The level from which uses are unlimited (rage and wild shape at 20).
    std::optional<int> unlimitedFromLevel;

    bool operator==(const ClassResource&) const = default;
};

using Progression = std::map<int, std::vector<ClassFeature>>;  // level -> features

struct Subclass {
    std::string id;
    std::string name;
    int chooseAt = 1;
    Progression progression;

    bool operator==(const Subclass&) const = default;
};

// What a class gives when it is not the hero's first class.
struct MulticlassProficiencies {
    std::vector<std::string> armor;
    std::vector<std::string> weapons;
    std::vector<std::string> tools;
    // Skills a class taken after the first gives: `count` picks from `from` (empty:
    // any skill).
    std::optional<SkillChoice> skills;
    // A tool picked the same way (the bard's instrument): `from` holds item ids.
    std::optional<SkillChoice> toolChoice;

    bool operator==(const MulticlassProficiencies&) const = default;
};

// A class's starting equipment: lines in order; a line with one option is given
// as it stands, otherwise the hero takes one option. An option is a bundle of gear
// entries: an item (`ref`, `qty`) or a pick of one of the listed items (`choose`,
// `label`, `qty`).
struct StartingOption {
    std::vector<GearEntry> items;

    bool operator==(const StartingOption&) const = default;
};
struct StartingEquipmentLine {
    std::vector<StartingOption> options;

    bool operator==(const StartingEquipmentLine&) const = default;
};
// Gold instead of the equipment: `dice` × `multiplier` gold pieces.
struct StartingGold {
    std::string dice = "4к4";
    int multiplier = 10;

    bool operator==(const StartingGold&) const = default;
};

struct ClassTemplate {
    int hitDie = 8;
    std::vector<std::string> saveProficiencies;
    std::vector<std::string> primaryAbility;
    std::optional<SkillChoice> skillChoices;
    std::vector<std::string> armorProficiencies;
    std::vector<std::string> weaponProficiencies;
    std::vector<std::string> toolProficiencies;
    std::optional<SpellcastingBlock> spellcasting;
    std::vector<ClassResource> resources;
    Progression progression;
    std::vector<Subclass> subclasses;
    std::optional<std::string> unarmoredDefense;
    // Absent: a later class gives its full lists, as a first class does.
    std::optional<MulticlassProficiencies> multiclassProficiencies;
    std::optional<SkillChoice> toolChoices = std::nullopt;  // tool item ids the hero picks from (a bard's instruments)
    std::vector<StartingEquipmentLine> startingEquipment = {};
    std::optional<StartingGold> startingGold = std::nullopt;

    bool operator==(const ClassTemplate&) const = default;
};

// ---- race ----
using AbilityBonuses = std::map<std::string, int>;  // AbilityKey -> bonus (non-zero only)

struct Subrace {
    std::string id;
    std::string name;
    AbilityBonuses abilityBonuses;
    std::vector<Trait> traits;
    std::vector<std::string> skillProficiencies;
    std::optional<int> speed;
    std::optional<std::string> size;
    std::vector<std::string> languages;

    bool operator==(const Subrace&) const = default;
};

struct RaceTemplate {
    AbilityBonuses abilityBonuses;
    std::optional<std::string> abilityBonusNote;
    int speed = 30;
    std::optional<std::string> size;
    std::vector<std::string> languages;
    std::optional<std::string> text;
    std::vector<Trait> traits;
    std::vector<Subrace> subraces;
    std::optional<std::vector<std::string>> skillProficiencies;  // absent -> read from trait texts
    std::vector<std::string> damageResistances;
    std::vector<std::string> damageImmunities;
    std::vector<std::string> conditionImmunities;

    bool operator==(const RaceTemplate&) const = default;
};

// ---- background ----
struct Coins {
    std::optional<int> pp, gp, ep, sp, cp;

    bool operator==(const Coins&) const = default;
};

struct PersonalizationTable {
    std::string label;
    std::vector<std::string> options;

    bool operator==(const PersonalizationTable&) const = default;
};

struct BackgroundFeature {
    std::string name;
    std::string text;

    bool operator==(const BackgroundFeature&) const = default;
};

struct BackgroundTemplate {
    std::vector<std::string> skillProficiencies;
    std::optional<SkillChoice> skillChoices;
    std::vector<std::string> tools;
    std::optional<std::string> languages;
    std::optional<std::string> equipment;
    std::vector<GearEntry> gear;
    std::optional<Coins> money;
    BackgroundFeature feature;
    std::vector<PersonalizationTable> personalization;
    std::optional<std::string> text;
    std::optional<std::string> notes;
    std::vector<std::string> aliases;

    bool operator==(const BackgroundTemplate&) const = default;
};

// ---- feat ----

struct FeatResource {
    std::string name;
    int max = 1;
    std::string recharge = "long";

    bool operator==(const FeatResource&) const = default;
};



struct FeatTemplate {
    std::string text;
    std::optional<std::string> prerequisite;
    std::vector<Modifier> modifiers;
    std::optional<AbilityChoice> abilityChoice;
    bool saveProfFromChoice = false;
    std::vector<std::string> grants;
    std::optional<FeatResource> resource;
    std::vector<FeatRollHint> rollHints;
    std::optional<SpellGrant> spellGrant;

    bool operator==(const FeatTemplate&) const = default;
};

// ---- invocation ----
struct InvocationRequirements {
    std::optional<int> minWarlockLevel;
    std::optional<std::string> pactBoon;  // blade | tome | chain
    std::optional<std::string> pact;      // label, shown only
    std::optional<std::string> spell;     // spell id

    bool operator==(const InvocationRequirements&) const = default;
};

struct SpellDamageBonus {
    std::string spell;
    bool addSpellMod = false;

    bool operator==(const SpellDamageBonus&) const = default;
};

struct InvocationTemplate {
    std::string text;
    std::optional<InvocationRequirements> requires_;
    std::optional<SpellDamageBonus> spellDamage;

    bool operator==(const InvocationTemplate&) const = default;
};

// ---- condition ----
struct ConditionTemplate {
    std::string text;

    bool operator==(const ConditionTemplate&) const = default;
};

// ---- spell ----
struct SpellScaling {
    std::string mode = "slot";  // cantrip | slot
    std::optional<std::string> note;
    // A cantrip whose growth is more beams (one attack and damage roll each), not
    // more dice in one roll.
    bool beams = false;

    bool operator==(const SpellScaling&) const = default;
};

struct SpellTemplate {
    int level = 0;
    std::string school = "evocation";
    std::vector<std::string> classes;
    std::string castingTime;
    std::string range;
    std::string components;
    std::string duration;
    bool concentration = false;
    bool ritual = false;
    std::optional<std::string> damageFormula;
    std::optional<std::string> save;
    std::vector<std::string> tags;
    std::optional<std::string> text;
    std::optional<SpellScaling> scaling;
    std::optional<std::string> book;
    std::optional<std::string> material;  // the material component in words, with its price

    bool operator==(const SpellTemplate&) const = default;
};

// ---- item ----
struct ArmorData {
    std::string type = "light";  // light | medium | heavy
    int baseAC = 10;
    std::optional<int> dexCap;   // absent or null: no cap
    std::optional<int> strength;  // the Strength score the armour asks for, if any
    bool stealthDisadvantage = false;  // Dexterity (Stealth) checks with disadvantage

    bool operator==(const ArmorData&) const = default;
};

struct WeaponData {
    std::string category = "simple";  // simple | martial
    std::string reach = "melee";      // melee | ranged
    std::string damage;
    std::string damageType;
    std::vector<std::string> properties;
    std::optional<std::string> range;
    int bonus = 0;  // a magic weapon's bonus to attack and damage rolls

    bool operator==(const WeaponData&) const = default;
};

struct ItemTemplate {
    std::string kind = "gear";  // armor, shield, weapon, ring, wondrous, focus, consumable, gear
    std::optional<std::string> rarity;
    std::optional<double> weight;
    std::optional<std::string> cost;
    // Sold by this many pieces (arrows by 20): `weight` and `cost` are the bundle's,
    // while the inventory counts pieces.
    std::optional<int> bundle = std::nullopt;
    // Mounts and vehicles: "60 фт", "1,5 мили в час"; "480 фнт".
    std::optional<std::string> speed = std::nullopt, capacity = std::nullopt;
    bool requiresAttunement = false;
    std::optional<std::string> description;
    std::vector<Modifier> modifiers;
    std::optional<ArmorData> armor;
    std::optional<WeaponData> weapon;
    std::vector<std::string> damageResistances;
    std::vector<std::string> damageImmunities;
    std::vector<std::string> conditionImmunities;
    // What a bundle holds (an equipment pack): granting it gives these instead.
    std::vector<GearEntry> contents = {};

    bool operator==(const ItemTemplate&) const = default;
};

// ---- creature ----
struct ActionStat {
    std::string kind;  // attack | save | damage | flat
    std::string label;
    std::optional<std::string> ability;
    std::optional<std::string> formula;
    std::optional<std::variant<double, std::string>> value;  // flat

    bool operator==(const ActionStat&) const = default;
};

struct CreatureAction {
    std::string name;
    std::string kind = "action";  // action | bonus | reaction | legendary | passive
    std::optional<std::string> text;
    std::vector<ActionStat> stats;

    bool operator==(const CreatureAction&) const = default;
};

struct CreatureTemplate {
    std::string kind;
    std::optional<std::string> icon;
    std::string size;
    std::optional<std::string> alignment;
    std::string cr = "—";
    std::optional<std::string> school;
    std::variant<int, std::string> ac = 10;
    std::optional<int> hp;
    std::optional<std::string> hitDice;
    std::string speed;
    int proficiency = 2;
    std::optional<std::map<std::string, int>> abilities;  // nullopt: no abilities (all modifiers 0)
    std::map<std::string, int> saves;   // ability key -> saving throw bonus
    std::map<std::string, int> skills;  // skill key (kSkills) -> bonus
    // Damage types as the sheet names them ("огонь") or a qualified phrase
    // ("дробящий, колющий и рубящий урон от немагического оружия"); condition ids.
    std::vector<std::string> damageVulnerabilities;
    std::vector<std::string> damageResistances;
    std::vector<std::string> damageImmunities;
    std::vector<std::string> conditionImmunities;
    std::optional<std::string> senses;
    std::optional<std::string> languages;
    std::optional<int> xp;
    std::vector<Trait> traits;
    std::vector<CreatureAction> actions;

    bool operator==(const CreatureTemplate&) const = default;
};

// ---- the record ----
using TemplateBody = std::variant<ClassTemplate, RaceTemplate, BackgroundTemplate, FeatTemplate,
                                  SpellTemplate, ItemTemplate, CreatureTemplate, ConditionTemplate,
                                  InvocationTemplate>;

struct Template {
    TemplateKind kind = TemplateKind::Item;
    std::string id;
    std::string name;
    std::string source;  // empty when absent
    TemplateBody body;
    Json raw = Json::object();  // the record as read (unknown fields live here)

    template <class T> const T* as() const { return std::get_if<T>(&body); }
};

using TemplatePtr = std::shared_ptr<const Template>;

// Reads a record of the given kind. Never throws: wrong types read as absent and
// the documented defaults apply. `_kind`/`_v` stay in raw. The rvalue forms move
// the record into raw instead of copying it.
Template parseTemplate(TemplateKind kind, const Json& record);
Template parseTemplate(TemplateKind kind, Json&& record);
TemplatePtr makeTemplate(TemplateKind kind, const Json& record);
TemplatePtr makeTemplate(TemplateKind kind, Json&& record);

// Writes the record: raw with every known field overwritten (or removed when unset).
Json templateToJson(const Template& t);

// Modifier values: number or formula text.
Json modifierToJson(const Modifier& m);
std::optional<Modifier> modifierFromJson(const Json& j);

}  // namespace vm
