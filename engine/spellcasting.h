#pragma once
// What the engine knows about casting: spell slots of one or several classes,
// pact magic, the values on a spell card, components, casting-time kinds, the
// statuses of spells in the spellbook, spells granted by feats and the
// prepared-spell limit. The casting classes, slots, pact magic and the spell-damage
// table are part of the Sheet (computeSheet fills them with the functions below).
#include "engine/sheet.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

// A class entry of the hero whose class has a spellcasting block.
struct CasterLevels {
    std::string classId;
    std::string progression;  // full, half, third, artificer, pact, none (or anything else)
    int level = 0;
    bool operator==(const CasterLevels&) const = default;
};

// The hero's class entries whose class casts, in class-entry order.
std::vector<CasterLevels> casterLevels(const Character& character, const Library& library);

// The slot table of a single progression ("full", "half", "third", "artificer")
// at a class level clamped to 20; a level below 1 or another progression gives
// no slots. Entry 0 is spell level 1.
std::vector<int> slotTable(std::string_view progression, int level);

// Spell slots of all casters together. One full, half, third or artificer class
// uses its own table; several add up a caster level (full levels, half of each
// half-caster's levels rounded down, a third of each third-caster's levels rounded
// down, half of each artificer's levels rounded up) read from the full table.
// Pact casters and classes without slots take no part.
std::vector<int> spellSlotsFor(const std::vector<CasterLevels>& casters);

// Pact magic from the levels of every "pact" class, or nothing.
std::optional<PactMagic> pactMagicFor(const std::vector<CasterLevels>& casters);

// The spell-damage table of the hero's invocations (a later one for the same
// spell replaces an earlier one).
std::map<std::string, SpellDamageMod> spellDamageModsFor(const Character& character, const Library& library);

// ---- spell cards ----

// The first casting class whose id is on the spell's lists, else the first
// casting class; nothing for a hero who casts with no class.
const CastingClass* castingClassForSpell(const SpellTemplate& spell, const Sheet& sheet);

// The DC or attack line and the damage or healing line of a spell card. The
// damage formula is evaluated with spellMod (the casting ability's modifier) and
// level (the hero's total level); one that does not parse throws FormulaError.
// `spell` must be a spell record (anything else yields no lines).
std::vector<StatLine> spellCardStats(const Template& spell, const Sheet& sheet, bool withSources);

struct SpellComponent {
    std::string key;    // verbal, somatic, material
    std::string label;  // "Вербальный" …
    std::string hint;   // "нужно произнести вслух" …
    bool operator==(const SpellComponent&) const = default;
};

// The components named by a text such as "В, С, М (щепотка серы)".
std::vector<SpellComponent> spellComponents(std::string_view components);

// The spell's components as shown: "В, С, М (жемчужина стоимостью не менее
// 100 зм и совиное перо)" when it names its material, else the components text.
// A components text that already holds a bracket keeps it and gains nothing.
std::string spellComponentsText(const SpellTemplate& spell);

// "bonus", "reaction" or "action" from the spell's casting time.
std::string_view castingTimeKind(const SpellTemplate& spell);

// ---- spellbook ----

struct SpellCasterEntry {
    std::string id;
    int level = 0;
    std::string progression;
    bool operator==(const SpellCasterEntry&) const = default;
};

struct SpellAccess {
    std::set<std::string> known;     // known, prepared, feat-granted and always prepared spell ids
    std::set<std::string> classIds;  // every class of the hero
    std::vector<SpellCasterEntry> casters;
    std::set<std::string> alwaysPrepared;                     // from class features
    std::map<std::string, std::set<std::string>> expanded;  // class id -> spell ids its features add to its list
    std::set<std::string> book;  // written in the spellbook and not prepared
};

struct SpellStatus {
    std::string status;  // "known", "book" (in the spellbook, not prepared), "open" or "locked"
    bool offList = false;
    std::optional<int> unlockLevel;
    bool alwaysPrepared = false;  // known through a class feature: it cannot be dropped
    bool operator==(const SpellStatus&) const = default;
};

SpellAccess spellAccessContext(const Character& character, const Library& library);
SpellStatus spellStatus(const Template& spell, const SpellAccess& access);

// The class level at which a progression first reaches a spell level; nothing
// when it never does or the progression has no such table.
std::optional<int> minClassLevelForSpell(std::string_view progression, int spellLevel);

// ---- spells from feats ----

struct ClassOption {
    std::string id;
    std::string name;
    bool operator==(const ClassOption&) const = default;
};

struct FeatSpellGrant {
    std::string featId;
    std::string featName;
    SpellGrant grant;
    std::optional<std::string> classRef;  // the grant's class, else the chosen one
    std::vector<ClassOption> classOptions;  // empty when the grant fixes the class
    std::vector<std::string> cantrips;      // chosen cantrip ids (existing spells)
    std::vector<std::string> level1;        // chosen first-level spell ids
    int needCantrips = 0;
    int needLevel1 = 0;
    std::optional<std::string> ability;  // casting ability of the classRef class
    bool race = false;  // a race trait's cantrip: featId is the trait id, picks in choices.raceChoices
};

// The feats' grants in feat order, then the race traits' (a high elf's cantrip).
std::vector<FeatSpellGrant> featSpellGrants(const Character& character, const Library& library);
// The granted spells that count as known: the first `cantrips` chosen cantrips and
// the first `level1` chosen first-level spells of every grant, then the spells class
// features keep always prepared (alwaysPreparedSpellIds), without repeats.
std::vector<std::string> grantedSpellIds(const Character& character, const Library& library);
// Every class that casts, sorted by name in Russian collation.
std::vector<ClassOption> casterClassOptions(const Library& library);

// ---- spells from class features ----
// Features of the hero's classes (and chosen subclasses) reached by each class level
// may carry `spells` (core/templates.h: FeatureSpells).

// A feature whose spells depend on an option the hero picks (the druid's land).
struct FeatureSpellChoice {
    std::string classRef;
    std::string featureId;
    std::string label;                 // the feature's name
    std::vector<ClassOption> options;  // id and name of each alternative
    std::string picked;                // empty: none picked yet, or an id the feature lacks
};

// One entry per reached feature with options, in class and level order.
std::vector<FeatureSpellChoice> featureSpellChoices(const Character& character, const Library& library);

// The choices patch that picks `optionId` for the feature (an empty id clears it).
// Empty for a feature the hero has not reached or an option it does not offer.
Json featureOptionPatch(const Character& character, const Library& library, const std::string& featureId,
                        const std::string& optionId);

// Spells the reached "prepared" features keep always prepared, up to each class's
// level (of the picked option where the feature has options), existing in the
// Library, each once, in class and level order.
std::vector<std::string> alwaysPreparedSpellIds(const Character& character, const Library& library);

// The spells reached "expanded" features add to their class's list: class id ->
// spell ids. The whole list joins once the feature is reached; the spell's level
// decides, as for the class's own spells, when the hero may take it.
std::map<std::string, std::set<std::string>> expandedSpellLists(const Character& character, const Library& library);

// ---- prepared spells ----

// The number of spells the hero may prepare, from the first casting class when it
// prepares spells and has a formula (its level, the sheet's modifiers and
// proficiency bonus), rounded down; nothing otherwise. Not clamped: 0 or negative
// is possible. A formula that does not parse throws FormulaError.
std::optional<int> preparedSpellLimit(const Character& character, const Sheet& sheet, const Library& library);

// The hero's known and prepared spells of level 1 and above (each once), the
// number the spellbook compares with the limit. Always prepared spells do not count.
int preparedSpellCount(const Character& character, const Library& library);

// Whether a class of this slot progression casts at this class level: half casters
// (paladin, ranger) from 2, third casters from 3, the others from 1.
bool castsAtLevel(std::string_view slotProgression, int classLevel);

// ---- cantrip growth ----

// How many times a cantrip's dice (or beams) count at a character level: 1, then 2
// at 5, 3 at 11, 4 at 17.
int cantripTier(int characterLevel);
// The formula with every "NdM" term at N × factor dice ("1d10" × 2 → "2d10").
std::string multiplyDice(std::string_view formula, int factor);

// ---- cantrips and spells known ----

// The limits of the classes' tables (SpellcastingBlock::cantripsKnown, spellsKnown):
// each class of the hero adds its table's value at its level; a class without the
// table adds nothing. A limit is absent when none of the hero's classes has that table.
struct KnownLimits {
    std::optional<int> cantrips;
    std::optional<int> spells;
    bool operator==(const KnownLimits&) const = default;
};

KnownLimits knownLimits(const Character& character, const Library& library);

// The hero's known and prepared cantrips (each once), the number the spellbook
// compares with the cantrip limit. Always prepared cantrips do not count.
int knownCantripCount(const Character& character, const Library& library);

// What raising a class from level `fromLevel` to `toLevel` brings by its tables:
// "+1 заговор, +1 заклинание; можно заменить одно известное". A class with a
// spells-known table may swap one known spell per level gained, once it knows any.
// The record does not carry its id, so `classId` tells the wizard ("wizard"), who
// adds two spells per level to the book: "+2 заклинания в книгу". A new class
// (fromLevel 0) reads as its starting numbers: "2 заговора, 4 заклинания", the
// wizard's "3 заговора, 6 заклинаний в книге". Levels are clamped to 0..20; empty
// when nothing changes or toLevel is not above fromLevel.
std::string knownSpellsStep(const ClassTemplate& cls, int fromLevel, int toLevel, std::string_view classId = {});

}  // namespace vm
