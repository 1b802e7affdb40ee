#pragma once
// What a hero's race traits give once the player has made their picks (stored in
// `choices.raceChoices` under the trait id): abilities, skills, tools, languages,
// a cantrip, an ancestor with its damage type, and a breath used as an action.
// Picks outside what the trait offers count for nothing.
#include "core/character.h"
#include "core/library.h"
#include "core/templates.h"
#include "engine/sourced.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vm {

struct Sheet;

struct RaceTraitRef {
    const Trait* trait = nullptr;
    const RaceTraitPicks* picks = nullptr;  // null while nothing is picked
};
// The race's traits, then the chosen subrace's, each with the hero's picks.
std::vector<RaceTraitRef> raceTraitsOf(const Character& character, const Library& library);

// The valid picks of one trait: abilities (distinct, from the options, at most
// `count`), skills, tools, languages and cantrips likewise; the option picked.
std::vector<std::string> pickedAbilities(const Trait& trait, const RaceTraitPicks* picks);
std::vector<std::string> pickedSkills(const Trait& trait, const RaceTraitPicks* picks);
std::vector<std::string> pickedTools(const Trait& trait, const RaceTraitPicks* picks);
std::vector<std::string> pickedLanguages(const Trait& trait, const RaceTraitPicks* picks);
const TraitOption* pickedOption(const Trait& trait, const RaceTraitPicks* picks);

// Everything the traits give through picks, in trait order: ability raises as
// (ability, amount, trait name), skills, tool item ids and damage types.
struct RaceTraitGrants {
    std::vector<std::tuple<std::string, int, std::string>> abilities;
    std::vector<std::string> skills;
    std::vector<std::string> tools;       // item ids picked, then fixed tool words
    std::vector<std::string> languages;
    std::vector<std::string> resistances;  // from a picked option's damage type
};
RaceTraitGrants raceTraitGrants(const Character& character, const Library& library);

// The hero's languages: the race's and subrace's (without "один на выбор"-like
// notes left as they are), then those picked for a trait.
std::vector<std::string> heroLanguages(const Character& character, const Library& library);

// Names of the traits with a pick still to make ("Двойное наследие").
std::vector<std::string> openRaceChoices(const Character& character, const Library& library);

// The race's traits, then the subrace's.
std::vector<const Trait*> traitsOf(const RaceTemplate& race, const Subrace* subrace);

// The picks a race and subrace offer, one row per kind of pick of a trait, for the
// wizard's race step and the hero page. `skillsHad` are skills the hero has from
// elsewhere (not offered again unless already picked here).
struct RacePickOption {
    std::string value;
    std::string name;
    bool picked = false;
};
struct RacePickRow {
    std::string traitId;
    std::string traitName;
    std::string kind;   // abilities | skills | tools | languages | cantrips | option
    int count = 1;      // how many to pick
    int picked = 0;
    std::string title;  // "Двойное наследие: +1 к двум характеристикам · осталось 1"
    std::vector<RacePickOption> options;
};
std::vector<RacePickRow> racePickRows(const RaceTemplate& race, const Subrace* subrace,
                                      const std::map<std::string, RaceTraitPicks>& picks, const Library& library,
                                      const std::vector<std::string>& skillsHad = {});
// Toggles `value` among a trait's picks of `kind`: an option replaces the one
// picked, a list value is removed, or added while below the count and on offer.
// Returns whether the picks changed.
bool toggleRacePick(std::map<std::string, RaceTraitPicks>& picks, const RaceTemplate& race, const Subrace* subrace,
                    const std::string& traitId, const std::string& kind, const std::string& value,
                    const Library& library);
// The race and chosen subrace of a hero, for the two calls above.
const Subrace* heroSubrace(const Character& character, const RaceTemplate& race);
// The patch that stores a toggle for a stored hero ({"raceChoices": …}); empty when
// nothing changes.
Json racePickPatch(const Character& character, const Library& library, const std::string& traitId,
                   const std::string& kind, const std::string& value);

// Languages a trait's language pick offers: the SRD's standard and exotic ones.
const std::vector<std::string>& standardLanguages();

// A trait used as an action against a save, with the hero's numbers.
struct RaceSaveAction {
    std::string traitId;
    std::string name;
    SourcedValue dc;          // 8 + ability modifier + proficiency bonus
    std::string save;         // AbilityKey of the target's save; empty while no option is picked
    std::string damage;       // "2к6" at the hero's level
    std::string damageType;   // from the option
    std::string area;
    std::string recharge;     // short | long
};
std::vector<RaceSaveAction> raceSaveActions(const Character& character, const Library& library, const Sheet& sheet);

}  // namespace vm
