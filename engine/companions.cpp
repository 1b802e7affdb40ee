/*
 * Settles which hit points a companion has, applies changes to them, and finds library records by
 * name for a picker.
 */
#include "engine/companions.h"

#include "engine/text/collate.h"
#include "engine/text/utf8.h"

#include <algorithm>

namespace vm {

std::optional<CompanionHp> companionHp(const CompanionEntry& entry, const CreatureTemplate& creature) {
    // Requiring a maximum of at least 1 also keeps the clamp's bounds in order. A stored 15 of 10
    // reads as 10.
    if (entry.hp && entry.hp->max >= 1)
        return CompanionHp{std::clamp(entry.hp->current, 0, entry.hp->max), entry.hp->max};
    if (creature.hp && *creature.hp >= 1) return CompanionHp{*creature.hp, *creature.hp};
    return std::nullopt;
}

std::optional<CompanionHp> changedCompanionHp(const CompanionEntry& entry, const CreatureTemplate& creature,
                                              long long delta) {
    auto hp = companionHp(entry, creature);
    if (!hp) return std::nullopt;
    // From 7 of 10, a delta of -9 gives 0 and +5 gives 10.
    const long long next = std::clamp<long long>(hp->current + delta, 0, hp->max);
    hp->current = static_cast<int>(next);
    return hp;
}

std::vector<const Template*> searchByName(const Library& library, TemplateKind kind, std::string_view query,
                                          std::size_t limit, std::size_t* total) {
    // An empty needle matches every record.
    const std::string needle = text::searchFold(text::trim(query));
    std::vector<const Template*> found;
    for (const TemplatePtr& t : library.of(kind))
        if (needle.empty() || text::searchFold(t->name).find(needle) != std::string::npos) found.push_back(t.get());
    // Sorting precedes the cut, so the limit keeps the first names in order.
    text::sortRuBy(found, [](const Template* t) -> std::string_view { return t->name; });
    if (total) *total = found.size();
    if (found.size() > limit) found.resize(limit);
    return found;
}

}  // namespace vm
