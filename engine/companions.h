#pragma once
// A hero's companions: their own hit points beside the creature's, and the
// bestiary picker's search.
#include "core/character.h"
#include "core/library.h"
#include "core/templates.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace vm {

// The hit points a companion shows: the entry's own (current held within 0..max),
// else the creature's as both current and maximum; none when neither is known.
// An entry whose stored maximum is below 1 counts as having none of its own.
std::optional<CompanionHp> companionHp(const CompanionEntry& entry, const CreatureTemplate& creature);

// The hit points after `delta` (damage negative, healing positive), held within
// 0..max; none when the companion has no known hit points.
std::optional<CompanionHp> changedCompanionHp(const CompanionEntry& entry, const CreatureTemplate& creature,
                                              long long delta);

// The Library's records of a kind whose name contains `query` (lower-cased, "ё"
// as "е"), by name in Russian collation, at most `limit`.
// `total`, when given, receives how many records matched before the cut to `limit`.
std::vector<const Template*> searchByName(const Library& library, TemplateKind kind, std::string_view query,
                                          std::size_t limit, std::size_t* total = nullptr);
inline std::vector<const Template*> searchBestiary(const Library& library, std::string_view query, std::size_t limit = 30) {
    return searchByName(library, TemplateKind::Creature, query, limit);
}

}  // namespace vm
