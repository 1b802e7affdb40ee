/*
 * Turns the stored list of picked style ids into styles, slots and patches. A pick belongs to its
 * slot by position alone: slots are built class by class from the features reached, and the n-th
 * stored id goes with the n-th slot. The patch builder makes those same slots first, changes one
 * pick and returns the whole list, so the slot order has to stay the same between reading and
 * writing.
 */
#include "engine/fighting_styles.h"

#include <algorithm>

namespace vm {

namespace {

// Paladins and rangers choose from their own four; fighters and any other class
// from all six.
std::vector<std::string> offeredBy(const std::string& classId) {
    // The views point at literals and at the constexpr table, so they stay valid; the return
    // copies them into strings.
    std::vector<std::string_view> ids;
    if (classId == "paladin") ids = {"defense", "dueling", "great-weapon", "protection"};
    else if (classId == "ranger") ids = {"archery", "defense", "dueling", "two-weapon"};
    else
        for (const auto& s : kFightingStyles) ids.push_back(s.id);
    return {ids.begin(), ids.end()};
}

}  // namespace

const FightingStyle* findFightingStyle(std::string_view id) {
    for (const auto& s : kFightingStyles)
        if (s.id == id) return &s;
    return nullptr;
}

std::vector<const FightingStyle*> chosenFightingStyles(const Character& c) {
    std::vector<const FightingStyle*> out;
    if (!c.choices.fightingStyles) return out;
    for (const auto& id : *c.choices.fightingStyles)
        if (const FightingStyle* s = findFightingStyle(id); s && std::find(out.begin(), out.end(), s) == out.end())
            out.push_back(s);
    return out;
}

std::vector<FightingStyleSlot> fightingStyleSlots(const Character& c, const Library& lib) {
    std::vector<FightingStyleSlot> out;
    for (const auto& e : c.classes) {
        const Template* t = lib.get(TemplateKind::Class, e.ref);
        const ClassTemplate* cls = t ? t->as<ClassTemplate>() : nullptr;
        if (!cls) continue;
        // With one such feature at level 1 and another at level 10, a class entry at level 9 gives
        // one slot and at level 10 two, the second labelled with " 2".
        int n = 0;
        for (const auto& [level, features] : cls->progression)
            if (level <= e.level)
                for (const auto& f : features)
                    if (f.id == "fighting-style" || f.id == "additional-fighting-style") ++n;
        for (int i = 0; i < n; ++i)
            out.push_back({e.ref, "Боевой стиль (" + t->name + ")" + (i > 0 ? " " + std::to_string(i + 1) : ""),
                           offeredBy(e.ref), {}});
    }
    // Picks are laid over the slots by index without a look at the options; stored ids beyond the
    // last slot are not shown.
    const auto chosen = c.choices.fightingStyles.value_or(std::vector<std::string>{});
    for (std::size_t i = 0; i < out.size() && i < chosen.size(); ++i) out[i].picked = chosen[i];
    return out;
}

Json fightingStylePatch(const Character& c, const Library& lib, int slot, const std::string& styleId) {
    const auto slots = fightingStyleSlots(c, lib);
    if (slot < 0 || slot >= static_cast<int>(slots.size())) return Json::object();
    const auto& offered = slots[static_cast<std::size_t>(slot)].options;
    if (!styleId.empty() && std::find(offered.begin(), offered.end(), styleId) == offered.end()) return Json::object();
    std::vector<std::string> picks;
    for (const auto& s : slots) picks.push_back(s.picked);
    picks[static_cast<std::size_t>(slot)] = styleId;
    // A style is taken once: the same id in another slot leaves it.
    for (std::size_t i = 0; i < picks.size(); ++i)
        if (static_cast<int>(i) != slot && picks[i] == styleId) picks[i].clear();
    // Stored in slot order; an empty slot before a filled one keeps its place.
    while (!picks.empty() && picks.back().empty()) picks.pop_back();
    // With picks {defense, dueling}, putting dueling in slot 0 gives {dueling, ""}, stored as one
    // id; clearing slot 0 instead keeps {"", dueling}. With nothing left the patch holds null, not
    // an empty list.
    if (picks.empty()) return Json{{"fightingStyles", nullptr}};
    return Json{{"fightingStyles", picks}};
}

}  // namespace vm
