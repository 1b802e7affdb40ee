#pragma once
// The hero's build as the hero page shows it and the changes it makes: the header
// line, the colour palette, the pact boon, the invocations with their statuses, the
// feats with their ability picks and spell plans, the subclass choice, and the
// background's gear list with its grant. Every change is returned as a merge patch
// of `choices` (null removes a key) so the caller stores it in one write.
#include "core/character.h"
#include "core/library.h"
#include "core/templates.h"
#include "engine/spellcasting.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

// ---- header ----

// "Тифлинг · Колдун 5 · Великий Древний / Воин 1 · Мудрец": the race, the classes
// ("{class} {level}" and " · {subclass}" when chosen, joined by " / ", an unknown
// class by its ref) and the background, each left out when missing.
std::string heroBuildLine(const Character& character, const Library& library);

struct HeroColor {
    std::string_view key;
    std::string_view label;
};
// The ten colours a player can give a hero, in the order of the colour row.
extern const std::array<HeroColor, 10> kHeroPalette;

// ---- pact boon and invocations ----

struct PactBoonRow {
    std::string id, name, icon, text;
    bool chosen = false;
};
struct PactBoonCard {
    int warlockLevel = 0;
    bool open = false;  // warlock level 3 or more: the buttons work
    std::vector<PactBoonRow> rows;
};
PactBoonCard pactBoonCard(const Character& character, const Library& library);
// Choosing the stored boon again removes it.
Json pactBoonPatch(const Character& character, const std::string& boonId);

struct InvocationRow {
    std::string id, name, text;
    std::string status;  // known | available | locked
    std::string unmet;   // locked: "требуется 5 ур. колдуна", "требуется Пакт Клинка", "требуется «…»"
    std::string pact;    // not locked and tied to a pact: the boon's name or the pact text
};
struct InvocationCard {
    int warlockLevel = 0;
    int known = 0;
    int maximum = 0;
    bool atLimit = false;  // known >= maximum: nothing more can be learnt
    std::vector<InvocationRow> rows;  // known, available, locked; by name within each
};
InvocationCard invocationCard(const Character& character, const Library& library);
// Appends the id, or removes it when known. Learning past the maximum changes nothing
// (an empty patch).
Json toggleInvocationPatch(const Character& character, const Library& library, const std::string& id);

// ---- feats ----

struct FeatSpellSlot {
    int kind = 0;  // 0 cantrip, 1 first circle
    int index = 0;
    std::string label;   // "Заговоры 1"
    std::string picked;  // spell id or empty
    std::vector<std::pair<std::string, std::string>> options;  // id, name: the class list minus other places
};
struct FeatSpellPlan {
    bool chooseClass = false;  // the grant leaves the class to the player
    std::vector<std::pair<std::string, std::string>> classOptions;
    std::string classRef;
    std::string cantripTitle, level1Title;  // "Заговоры · 1/2"; empty when the grant gives none
    std::vector<FeatSpellSlot> slots;
    std::string note;  // the casting ability line, or why it is missing
    bool complete = false;
};
struct FeatRow {
    std::string id, name, text;
    std::string prerequisite;
    std::string grants;  // joined by ", "
    bool chosen = false;
    // A chosen feat with an ability choice: "+1 к:" and the options.
    std::string abilityLead;
    std::vector<std::string> abilityOptions;
    std::string abilityPicked;
    bool hasSpellPlan = false;
    FeatSpellPlan spells;
};
struct FeatCard {
    int taken = 0;  // chosen feats the Library still has, and the score improvements
    int improvements = 0;  // of `taken`: the levels that raised scores instead
    int slots = 0;  // ability-score improvements of the class levels
    std::vector<std::string> orphans;  // chosen ids the Library no longer has
    bool searchable = false;  // more than 8 feats in the Library
    std::vector<FeatRow> rows;
};
// With `open` every feat of the Library (filtered by `query`), else only the taken
// ones; taken first, then by name.
FeatCard featCard(const Character& character, const Library& library, bool open, std::string_view query);
// Drops a taken feat (with its ability pick and spell plan) or appends one the
// Library has; an unknown id that is not taken gives an empty patch.
Json toggleFeatPatch(const Character& character, const Library& library, const std::string& featId);
// An empty patch for anything but an ability key.
Json featAbilityPatch(const Character& character, const std::string& featId, const std::string& ability);
Json removeOrphanFeatsPatch(const Character& character, const Library& library);
Json featClassPatch(const Character& character, const std::string& featId, const std::string& classRef);
// Sets or clears (empty id) place `index` of the cantrips (kind 0) or first-circle
// spells (kind 1); the stored list becomes the distinct ids of the cantrip places
// followed by the first-circle places.
Json featSpellPatch(const Character& character, const Library& library, const std::string& featId, int kind, int index,
                    const std::string& spellId);

// ---- class features and the subclass choice ----

struct SubclassChoice {
    bool offered = false;  // the class has subclasses and its level reached the first choice
    std::string chosen;
    std::vector<std::pair<std::string, std::string>> options;  // id, name in the class's order
};
// The first class level at which a subclass is chosen: the smallest `chooseAt`; 0
// for a class without subclasses.
int subclassLevel(const ClassTemplate& cls);
SubclassChoice subclassChoice(const ClassTemplate* cls, const ClassEntry& entry);

// ---- background ----

struct GearRow {
    std::string kind;  // note | item | choice | open (a choice with no known option) | purse
    int line = -1;     // the gear line's index
    std::string text;
    std::vector<std::pair<std::string, std::string>> options;  // choice: id, name
    std::string picked;
};
// The background's gear list: one row per line and the purse row. When no item
// line and no choice option exists in the Library the list is plain (the equipment
// text as one row, or one row per line) and offers no choice.
std::vector<GearRow> gearRows(const BackgroundTemplate& bg, const Library& library, const std::map<int, std::string>& picks);

struct GearItem {
    std::string ref;
    int qty = 1;
    bool operator==(const GearItem&) const = default;
};
// In line order: known items with their qty, and the picks of choice lines.
std::vector<GearItem> resolveGear(const BackgroundTemplate& bg, const Library& library,
                                  const std::map<int, std::string>& picks);

// "Кошель: 15 зм" (non-zero coins), empty without any.
std::string purseText(const Coins& money);

struct GearGrant {
    bool allPicked = false;
    bool granted = false;
    bool done = false;
    bool enabled = false;
    std::string button;
    // What pressing does: refs to add one unit each, coins to store, and whether
    // `gearGranted` becomes true.
    std::vector<std::string> adds;
    std::optional<Json> money;  // the new amounts of the background's coins
    bool markGranted = false;
};
GearGrant gearGrant(const Character& character, const BackgroundTemplate& bg, const Library& library,
                    const std::map<int, std::string>& picks);

// Once the gear was granted (by the wizard or the page), a choice line the player
// has not picked here shows the option the hero carries.
std::map<int, std::string> carriedGearPicks(const Character& character, const BackgroundTemplate& bg,
                                            std::map<int, std::string> picks);

}  // namespace vm
