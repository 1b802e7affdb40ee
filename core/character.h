#pragma once
// The hero record. Every sub-record keeps the JSON object it was read from in
// `raw`, so fields this program does not know survive a load and save.
#include "core/json.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vm {

struct ClassEntry {
    std::string ref;
    int level = 1;
    std::optional<std::string> subclass;
    Json raw = Json::object();
};

struct AbilityScores {
    int str = 10, dex = 10, con = 10, int_ = 10, wis = 10, cha = 10;
    int get(const std::string& key) const;
    void set(const std::string& key, int value);
    Json raw = Json::object();
};

struct FeatSpellChoice {
    std::optional<std::string> classRef;
    std::vector<std::string> spells;
    Json raw = Json::object();
};

// What the hero picked for one race trait (its id is the key): abilities raised,
// skills, tools (item ids), languages, cantrips (spell ids), or one of the
// trait's options (a dragonborn's ancestor).
struct RaceTraitPicks {
    std::vector<std::string> abilities, skills, tools, languages, spells;
    std::optional<std::string> option;
    Json raw = Json::object();
};

// An ability score improvement of a class level: "+2 к одной" (plus2, one ability),
// "+1 к двум" (plus1, up to two abilities) or the level spent on a feat (feat, the
// feat itself is one of `feats`).
struct AbilityImprovement {
    std::string classRef;
    int level = 0;
    std::string mode;  // plus2 | plus1 | feat
    std::vector<std::string> abilities;
    Json raw = Json::object();
};

struct CharacterChoices {
    std::optional<std::vector<std::string>> skills, expertise, knownSpells, preparedSpells, invocations, feats;
    // The spells written in a spellbook (the wizard's, level 1 and above); a spell
    // prepared from the book counts as in it whether or not it is listed here.
    std::optional<std::vector<std::string>> spellbook;
    std::optional<std::vector<std::string>> fightingStyles;  // style ids, one per style the classes give
    // Class id -> the styles of that class's style features in level order ("" for
    // one not chosen yet). When present it decides which class a style belongs to;
    // `fightingStyles` is kept as the same styles in slot order.
    std::optional<std::map<std::string, std::vector<std::string>>> classFightingStyles;
    std::optional<std::vector<AbilityImprovement>> abilityImprovements;
    // Class id -> the skill a class taken after the first gives (bard, ranger, rogue).
    std::optional<std::map<std::string, std::string>> multiclassSkills;
    // Class id -> the tool (an item id) a class taken after the first gives (the bard's instrument).
    std::optional<std::map<std::string, std::string>> multiclassTools;
    // The first class's tool picks (item ids): a bard's three instruments, a monk's tool.
    std::optional<std::vector<std::string>> classTools;
    std::optional<std::string> pactBoon, background, subrace;
    std::optional<std::map<std::string, std::string>> featAbilities;
    // Class feature id -> the option picked among the feature's alternatives (a land).
    std::optional<std::map<std::string, std::string>> featureOptions;
    std::optional<std::map<std::string, FeatSpellChoice>> featSpells;
    std::optional<std::map<std::string, RaceTraitPicks>> raceChoices;  // race trait id -> picks
    std::optional<Json> personality;  // object: label -> chosen text (kept in its order)
    std::optional<bool> gearGranted;
    Json raw = Json::object();
};

struct InventoryEntry {
    std::string ref;
    bool equipped = false;
    bool attuned = false;
    std::optional<int> qty;
    // The count the hero carries: a stored quantity below 1 reads as 1.
    int quantity() const { return qty && *qty > 1 ? *qty : 1; }
    Json raw = Json::object();
};

struct Money {
    std::optional<int> pp, gp, ep, sp, cp;
    Json raw = Json::object();
};

struct CompanionHp {
    int current = 0;
    int max = 0;
};

struct CompanionEntry {
    std::string ref;
    std::optional<std::string> name;
    std::optional<CompanionHp> hp;
    std::optional<bool> summoned;
    std::optional<std::string> link;
    Json raw = Json::object();
};

struct JournalEntry {
    std::string id;
    std::string title;
    std::string text;
    long long ts = 0;
    Json raw = Json::object();
};

struct DeathSaves {
    int successes = 0;
    int failures = 0;
};

struct BattleState {
    int round = 1;
    std::string turn = "mine";
};

struct TimedEffect {
    std::string name;
    int rounds = 0;
};

struct PlayState {
    int hp = 0;
    std::optional<int> tempHp;
    std::optional<DeathSaves> deathSaves;
    std::vector<std::string> conditions;  // always written
    std::optional<std::string> concentration;
    std::optional<int> pactSlotsUsed;
    std::optional<std::map<int, int>> slotsUsed;
    std::optional<std::map<std::string, int>> resourcesUsed;
    std::optional<std::map<int, int>> hitDiceUsed;
    std::optional<int> hpMaxSeen;
    std::optional<BattleState> battle;
    std::optional<std::vector<TimedEffect>> effects;
    std::optional<std::vector<std::string>> quickSlots;
    std::optional<bool> inspiration;
    // The level of exhaustion, 1..6; absent (or 0) is none. Heroes stored before
    // levels existed carry only the condition "exhaustion": read as level 1.
    std::optional<int> exhaustion;
    Json raw = Json::object();
};

struct Character {
    std::string id;
    std::string name;
    std::string race;
    std::vector<ClassEntry> classes;
    AbilityScores abilities;
    CharacterChoices choices;
    std::vector<InventoryEntry> inventory;
    std::optional<Money> money;
    std::optional<std::vector<CompanionEntry>> companions;
    std::optional<std::vector<JournalEntry>> journal;
    PlayState state;
    std::optional<std::string> color;
    int schemaVersion = 1;
    Json raw = Json::object();

    // The sum of the class levels (each read as 1 to 20).
    int totalLevel() const;
    const InventoryEntry* inventoryEntry(const std::string& ref) const;
};

// The highest total level a hero may have.
inline constexpr int kMaxTotalLevel = 20;

// The Russian refusal of a hero whose class levels add up to more than
// kMaxTotalLevel; nothing for a hero within it.
std::optional<std::string> totalLevelError(const Character& c);

// Never throws: wrong types read as absent, missing required parts get defaults
// (empty classes/inventory/choices, state {hp 0, conditions []}, abilities 10).
Character characterFromJson(const Json& j);
// The record as stored: known fields in their documented order (or in place when
// the record was read with them), unknown fields kept, optional fields left out
// when unset, schemaVersion always 1, never null.
Json characterToJson(const Character& c);

PlayState playStateFromJson(const Json& j);
Json playStateToJson(const PlayState& s);
CharacterChoices choicesFromJson(const Json& j);
Json choicesToJson(const CharacterChoices& c);
Json abilityImprovementToJson(const AbilityImprovement& a);
InventoryEntry inventoryEntryFromJson(const Json& j);
Json inventoryEntryToJson(const InventoryEntry& e);
Money moneyFromJson(const Json& j);
Json moneyToJson(const Money& m);
std::vector<JournalEntry> journalFromJson(const Json& j);
Json journalToJson(const std::vector<JournalEntry>& entries);

// Merges a patch object into a record object: each field of the patch replaces
// the record's; a JSON null removes the field.
void mergePatch(Json& record, const Json& patch);

// The ten colour keys a hero may choose; anything else means "automatic".
bool isHeroColorKey(const std::string& key);

}  // namespace vm
