#pragma once
// How a hero grows with its class levels beyond hit points: the ability score
// improvements (each "+2 к одной", "+1 к двум" or a feat), expertise picks of the
// features that give them, the skill a class taken second gives, the minimum scores
// a new class asks for, and what the next level of a class brings. Every change is
// returned as a merge patch of `choices` (null removes a key) for one write.
#include "core/character.h"
#include "core/library.h"
#include "engine/sheet.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace vm {

// ---- ability score improvements ----

// Where the SRD caps a score raised by an improvement.
inline constexpr int kImprovementCap = 20;

struct ImprovementRow {
    std::string classRef;
    int level = 0;
    std::string label;  // "Волшебник 4"
    std::string mode;   // plus2 | plus1 | feat | "" (nothing chosen)
    std::vector<std::string> abilities;  // picked ability keys in the stored order
    std::string feat;   // mode feat: the name of the feat this level went to, if any
    bool complete = false;  // plus2 with one ability, plus1 with two, feat with a feat
};
// One row per improvement level the hero's classes reached, in class order and by
// level within a class, each with what is stored for it.
std::vector<ImprovementRow> improvementRows(const Character& character, const Library& library);

// The stored improvements that belong to a reached level (the first one per class
// and level), in class order and by level.
std::vector<const AbilityImprovement*> activeImprovements(const Character& character);

// What an improvement raises: plus2 its first ability by 2, plus1 its first two
// distinct abilities by 1 each, a feat level nothing (unknown ability keys are left out).
std::vector<std::pair<std::string, int>> improvementRaises(const AbilityImprovement& improvement);

// Stored improvements that raise scores (plus2 or plus1 with an ability); with the
// feats they fill the improvement levels.
int scoreImprovementCount(const Character& character);

// Sets the improvement of `classRef` at `level`: mode plus2, plus1 or feat with the
// abilities (plus2 keeps the first key, plus1 the first two distinct ones); an empty
// mode clears it. Improvements of levels the hero no longer has are dropped at the
// same time. Empty for a level the hero did not reach or an unknown mode or ability.
Json improvementPatch(const Character& character, const std::string& classRef, int level, const std::string& mode,
                      const std::vector<std::string>& abilities);

// "Волшебник 4/8/12/16/19 · Плут 4/8/10": the improvement levels of each class.
std::string improvementLevelsLine(const Character& character, const Library& library);

// ---- expertise ----

struct ExpertiseSlot {
    std::string label;  // "Компетентность (Плут 1)"
    std::string classRef;
    int level = 0;
    int first = 0;  // index of the slot's first pick in `choices.expertise`
    std::vector<std::string> picks;  // `count` entries, "" for one not made
    // key, label: the skills the hero is proficient in (and the tools the feature
    // names), the slot's own picks included
    std::vector<std::pair<std::string, std::string>> options;
};
// One slot per expertise feature the hero's classes reached, in class order and by
// level. The stored list is read in that order: slot n holds the picks after those
// of the slots before it.
std::vector<ExpertiseSlot> expertiseSlots(const Character& character, const Library& library, const Sheet& sheet);

// Puts `key` into pick `pick` of slot `slot` (an empty key clears it); a key already
// picked elsewhere moves here. Empty for a pick the hero lacks or a key the slot does
// not offer.
Json expertisePatch(const Character& character, const Library& library, const Sheet& sheet, int slot, int pick,
                    const std::string& key);

// The label of an expertise key: a skill's name or the tools' ("Воровские инструменты").
std::string expertiseLabel(const std::string& key);

// ---- multiclassing ----

struct MulticlassSkillSlot {
    std::string classRef;
    std::string kind;   // skill | tool
    std::string label;  // "Навык мультикласса (Плут)", "Инструмент мультикласса (Бард)"
    std::vector<std::pair<std::string, std::string>> options;  // key (skill key or item id), name
    std::string picked;
};
// One per class after the first whose data gives a skill (and one per tool choice)
// when taken second. Tool options are the listed items the Library has.
std::vector<MulticlassSkillSlot> multiclassSkillSlots(const Character& character, const Library& library);
// Stores the pick of slot `kind` of `classRef` in `multiclassSkills` or
// `multiclassTools`. Empty for a slot the hero lacks or a value it does not offer;
// an empty value clears the pick.
Json multiclassSkillPatch(const Character& character, const Library& library, const std::string& classRef,
                          const std::string& kind, const std::string& value);

// What taking `classId` as a new class asks of the scores (13 in the class's main
// abilities and in those of the classes the hero has), as "нужно 13: ИНТ (Волшебник)";
// empty when the scores reach them or the class has none.
std::string multiclassMinimumNote(const Character& character, const Library& library, const Sheet& sheet,
                                  const std::string& classId);

// The line under the new-class buttons: which of those classes' minimums the scores
// miss, and those of the classes the hero has (which every new class asks for):
// "Не хватает 13: Волшебник — ИНТ; Паладин — СИЛ и ХАР. Для любого нового класса:
// ЛОВ (Плут)." Empty when every minimum is met.
std::string multiclassMinimumsLine(const Character& character, const Library& library, const Sheet& sheet,
                                   const std::vector<std::string>& newClassIds);

// Whether a class asks for 13 in every one of its main abilities (monk, paladin,
// ranger) rather than in one of them.
bool needsEveryPrimary(const std::string& classId);

// The main abilities of a class that scores (in the order of kAbilities) miss for
// multiclassing: "ИНТ", "СИЛ и ХАР", "СИЛ или ЛОВ"; empty when they reach 13 or the
// class names none.
std::string missedPrimary(const std::string& classId, const ClassTemplate& cls, const std::array<int, 6>& scores);

// ---- the next level ----

// What one more level of `classId` (a new class at level 1 when the hero lacks it)
// brings besides hit points: "увеличение характеристик", "компетентность: 2",
// "боевой стиль", "навык мультикласса" and the spells the class tables add, joined
// by "; ". Empty when it brings none of these.
std::string nextLevelNote(const Character& character, const Library& library, const std::string& classId);

}  // namespace vm
