#pragma once
// Converter of the open SRD 5.1 data set into the built-in content pack.
//
// The SRD records give the facts (levels, costs, dice, scores, action data); the
// Russian text tables under packs/ru give every name and text, keyed by the data
// set's index slug. The converter joins them and refuses to emit a record it
// cannot complete: every missing text, unknown category or count mismatch is
// reported as an error, and the caller writes no pack while any error remains.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace packgen {

using Json = nlohmann::ordered_json;

struct Diagnostics {
    std::vector<std::string> errors;   // anything that makes the pack wrong or incomplete
    std::vector<std::string> notes;    // harmless findings (unused table entries and the like)
    std::map<std::string, int> missingByTable;  // table file -> number of missing texts
};

struct SrdData {
    Json spells, monsters, equipment, magicItems;  // the four arrays of the data set
};

struct RuTables {
    Json spells = Json::object();     // slug -> {name, text}
    Json items = Json::object();      // slug -> {name, description?}
    Json creatures = Json::object();  // slug -> {name, traits, actions, legendary}
    std::map<std::string, std::string> creatureFile;  // slug -> table file it came from
};

// Ids of the records compiled into the program; the pack leaves them out.
const std::set<std::string>& coreSpellIds();
const std::set<std::string>& coreItemIds();
const std::set<std::string>& coreCreatureIds();
// Data set items the compiled-in records already hold under another id (pack id ->
// compiled-in id). The pack leaves them out; the boot points stored references at
// the compiled-in id (vm::retiredPackItemIds() in core/boot.h keeps the same table).
const std::map<std::string, std::string>& droppedTwinIds();

// Readers; they throw std::runtime_error on a missing or unreadable file.
SrdData loadSrd(const std::filesystem::path& dir);
RuTables loadRu(const std::filesystem::path& dir, Diagnostics& diag);

struct Options {
    // Leave out the records that have errors and keep going, instead of treating
    // the pack as unusable. Used while the text tables are still being written.
    bool partial = false;
};

// The whole pack object. Errors and notes go to `diag`; with errors present the
// result is incomplete and must not be written as the pack (unless partial).
Json buildPack(const SrdData& srd, const RuTables& ru, Diagnostics& diag, const Options& opt = {});

// ---- pieces, exposed for the converter's own tests ----
std::optional<std::string> castingTimeRu(std::string_view en);
std::optional<std::string> rangeRu(std::string_view en);
// `concentration` must agree with an "Up to" duration; nullopt when it does not.
std::optional<std::string> durationRu(std::string_view en, bool concentration);
std::string crText(double cr);
int proficiencyForCr(double cr);
std::optional<std::string> speedRu(const Json& speed);   // SRD speed object
std::string hitDiceRu(std::string_view roll);             // "18d10+36" -> "18к10+36"
// A mount's or vehicle's speed ({"quantity": 60, "unit": "ft/round"} -> "60 фт",
// 1.5 "mph" -> "1,5 мили в час") and carrying capacity ("1,320 lb." -> "1320 фнт").
std::optional<std::string> vehicleSpeedRu(const Json& speed);
std::optional<std::string> capacityRu(std::string_view en);

// Creature stat block lines. Each returns nullopt for data it has no Russian for.
std::optional<std::string> alignmentRu(std::string_view en);
std::optional<std::string> sensesRu(const Json& senses);           // SRD senses object
std::optional<std::string> languagesRu(std::string_view en);       // "" stays ""
// One entry of a damage resistance, immunity or vulnerability list: a damage type
// as the sheet names it ("огонь") or the whole qualified phrase in Russian.
std::optional<std::string> damageDefenceRu(std::string_view en);
// "saving-throw-con" -> "con", "skill-sleight-of-hand" -> "sleightOfHand"; nullopt
// for an index of another kind or an unknown ability or skill.
std::optional<std::string> saveKey(std::string_view proficiencyIndex);
std::optional<std::string> skillKey(std::string_view proficiencyIndex);
// The condition ids the program knows (the compiled-in condition records).
const std::set<std::string>& conditionIds();

struct CategoryLine {
    std::string kind;                   // item kind
    std::string line;                   // Russian category line
    bool attunement = false;
};
// Reads the English category line of a magic item; nullopt (with `why`) when it
// holds a word the converter has no Russian for.
std::optional<CategoryLine> categoryLineRu(std::string_view en, std::string& why);

// Action stats of one creature action; `abilities` maps str..cha to scores.
// Unplaceable data is reported to `diag` under `where`.
Json actionStats(const Json& action, const Json& abilities, int proficiency,
                 Diagnostics& diag, const std::string& where);

// The sheet block of a data set equipment record: kind "gear", "weapon" (a weapon
// block), "armor" (an armour block) or "shield" (block {"ac": n}). Nullopt, with the
// reasons added to `problems`, for data it cannot place.
struct EquipmentBlock {
    std::string kind;
    Json block = Json::object();
};
std::optional<EquipmentBlock> equipmentBlock(const Json& equipment, std::vector<std::string>& problems);

// What a magic armour or weapon is built on: the data set equipment index of its
// base item and its bonus (to AC for armour, to attack and damage rolls for a
// weapon). `any` says the category line allows several items and `base` is the
// converter's reading of it. Nullopt with an empty `why` for an item that is no
// armour or weapon; nullopt with `why` when the line names nothing it can place.
struct MagicBase {
    std::string base;
    int bonus = 0;
    bool any = false;
};
std::optional<MagicBase> magicBase(const Json& magicItem, std::string& why);

// Text checks applied to every name and text of the tables.
bool hasLatinLetter(std::string_view text);
bool hasCyrillicLetter(std::string_view text);
// The first word mixing Cyrillic and Latin letters, if any.
std::optional<std::string> mixedScriptWord(std::string_view text);
// Length of the longest run of consecutive Latin words (no Cyrillic word or number
// between them).
int longestLatinRun(std::string_view text);

}  // namespace packgen
