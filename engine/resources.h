#pragma once
// What a hero tracks and reads besides hit points and spells: resource counters of
// classes and feats, the features gained so far and those of the next levels, the
// action group of a feature, the ability-score improvements reached (the feat slots)
// and the warlock's invocations. All operations are pure and skip ids the Library
// does not hold.
#include "core/character.h"
#include "core/json.h"
#include "core/library.h"
#include "engine/sheet.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

// A usable resource: uses spent live in the state's `resourcesUsed` under `id`.
// An unlimited one (rage and wild shape at level 20) has max 0 and display
// "unlimited": there is nothing to count, spending never runs out and the rests
// clear whatever count was left from the levels before.
struct ResourceCounter {
    std::string id;
    std::string name;
    int max = 1;           // at least 1; 0 when unlimited
    std::string recharge;  // short | long | none
    std::string display;   // pips | pool | unlimited
    std::string source;    // the class or feat name
    bool unlimited = false;

    bool operator==(const ResourceCounter&) const = default;
};

// The numbers of the Sheet a resource formula reads.
struct ResourceNumbers {
    int proficiencyBonus = 2;
    std::array<int, 6> abilityMods{};  // str, dex, con, int, wis, cha
};

// The maximum of one class resource at a class level: the by-level table, else the
// formula (level, prof, str ... cha), rounded down; a formula error gives 0.
int classResourceMax(const ClassResource& resource, int classLevel, const ResourceNumbers& numbers);

// Whether a class resource is unlimited at a class level (`unlimitedFromLevel`).
bool classResourceUnlimited(const ClassResource& resource, int classLevel);

// Counters of every class entry's resources, in class-entry order. Resources below
// their minimum level or with a maximum of 0 are left out, unless unlimited.
std::vector<ResourceCounter> classResources(const Character& character, const ResourceNumbers& numbers,
                                            const Library& library);
std::vector<ResourceCounter> classResources(const Character& character, const Sheet& sheet, const Library& library);

// The hero's counters as the combat sheet lists them and the rests reset them:
// class resources, then feat resources.
std::vector<ResourceCounter> heroResources(const Character& character, const Sheet& sheet, const Library& library);

// Counters of the chosen feats' own resources, then one long-rest use of each
// granted level-1 spell of feats that grant them once per rest.
std::vector<ResourceCounter> featResources(const Character& character, const Library& library);

Json resourceCounterToJson(const ResourceCounter& counter);

// ---- features ----

struct CatalogueFeature {
    int level = 0;
    std::string name;
    std::string text;

    bool operator==(const CatalogueFeature&) const = default;
};

struct ClassFeatureList {
    std::string classId;
    std::string className;  // the class id when the class is missing
    std::vector<CatalogueFeature> features;
};

struct NamedText {
    std::string name;
    std::string text;

    bool operator==(const NamedText&) const = default;
};

struct CatalogueFeat {
    std::string id;
    std::string name;
    std::string text;
    std::optional<std::string> prerequisite;
};

struct FeatureCatalogue {
    std::vector<ClassFeatureList> classes;
    std::optional<std::string> raceName;
    std::vector<Trait> raceTraits;
    std::vector<NamedText> items;  // equipped items with a description
    std::vector<CatalogueFeat> feats;
};

// Class and subclass features up to each class level (subclass features named
// "{subclass}: {feature}"), the race and its traits, equipped items with a
// description, and the chosen feats.
FeatureCatalogue featureCatalogue(const Character& character, const Library& library);

struct UpcomingFeatures {
    std::string classId;
    std::string className;
    int level = 0;
    std::vector<NamedText> features;
};

// Features of the next `lookahead` levels of each class, one group per level,
// ordered by level (class-entry order at equal levels).
std::vector<UpcomingFeatures> upcomingFeatures(const Character& character, const Library& library,
                                               int lookahead = 3);

// "bonus", "reaction", "action" or "passive", from the words of a feature's text.
std::string featureActionKind(std::string_view text);

// The class levels that give an ability score improvement (or a feat instead):
// fighter 4, 6, 8, 12, 14, 16, 19; rogue 4, 8, 10, 12, 16, 19; any other class
// 4, 8, 12, 16, 19.
std::vector<int> improvementLevels(const std::string& classRef);
// Ability-score improvements reached by the hero's class levels (the feat slots).
int abilityImprovementCount(const Character& character);

Json featureCatalogueToJson(const FeatureCatalogue& catalogue);
Json upcomingFeaturesToJson(const std::vector<UpcomingFeatures>& groups);

// ---- invocations ----

// Sum of the levels of classes casting with pact slots.
int warlockLevel(const Character& character, const Library& library);

// How many invocations a warlock of that level may know.
int invocationsKnownAt(int warlockLevel);

struct InvocationStatus {
    std::string status;                // known | available | locked
    std::optional<std::string> unmet;  // locked: the first unmet requirement

    bool operator==(const InvocationStatus&) const = default;
};

InvocationStatus invocationStatus(const Template& invocation, const Character& character, const Library& library);

// "Пакт Клинка", "Пакт Книги", "Пакт Цепи"; the id itself for any other pact.
std::string pactBoonName(std::string_view pactId);

}  // namespace vm
