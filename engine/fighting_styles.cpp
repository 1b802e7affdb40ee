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
    const auto& byClass = c.choices.classFightingStyles;
    for (const auto& e : c.classes) {
        const Template* t = lib.get(TemplateKind::Class, e.ref);
        const ClassTemplate* cls = t ? t->as<ClassTemplate>() : nullptr;
        if (!cls) continue;
        int n = 0;
        for (const auto& [level, features] : cls->progression)
            if (level <= e.level)
                for (const auto& f : features)
                    if (f.id == "fighting-style" || f.id == "additional-fighting-style") ++n;
        const std::vector<std::string>* own = nullptr;
        if (byClass)
            if (auto it = byClass->find(e.ref); it != byClass->end()) own = &it->second;
        for (int i = 0; i < n; ++i) {
            FightingStyleSlot slot{e.ref, "Боевой стиль (" + t->name + ")" + (i > 0 ? " " + std::to_string(i + 1) : ""),
                                   offeredBy(e.ref), {}};
            if (own && static_cast<std::size_t>(i) < own->size()) slot.picked = (*own)[static_cast<std::size_t>(i)];
            out.push_back(std::move(slot));
        }
    }
    if (!byClass) {
        const auto chosen = c.choices.fightingStyles.value_or(std::vector<std::string>{});
        for (std::size_t i = 0; i < out.size() && i < chosen.size(); ++i) out[i].picked = chosen[i];
    }
    return out;
}

namespace {

// The patch that stores these picks, one per slot in slot order.
Json stylesPatch(const std::vector<FightingStyleSlot>& slots, std::vector<std::string> picks) {
    Json byClass = Json::object();
    for (std::size_t i = 0; i < slots.size(); ++i) {
        Json& list = byClass[slots[i].classRef];
        if (!list.is_array()) list = Json::array();
        list.push_back(picks[i]);
    }
    // Trailing empty places say nothing; a class left with none is left out.
    for (auto it = byClass.begin(); it != byClass.end();) {
        Json& list = it.value();
        while (!list.empty() && list.back().get<std::string>().empty()) list.erase(list.size() - 1);
        if (list.empty()) it = byClass.erase(it);
        else ++it;
    }
    // Stored in slot order; an empty slot before a filled one keeps its place.
    while (!picks.empty() && picks.back().empty()) picks.pop_back();
    Json patch = Json::object();
    patch["fightingStyles"] = picks.empty() ? Json(nullptr) : Json(picks);
    patch["classFightingStyles"] = byClass.empty() ? Json(nullptr) : byClass;
    return patch;
}

}  // namespace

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
    return stylesPatch(slots, std::move(picks));
}

Character pinFightingStyles(const Character& c, const Library& lib) {
    if (c.choices.classFightingStyles || !c.choices.fightingStyles || c.choices.fightingStyles->empty()) return c;
    const auto slots = fightingStyleSlots(c, lib);
    if (slots.empty()) return c;
    std::vector<std::string> picks;
    for (const auto& s : slots) picks.push_back(s.picked);
    Character out = c;
    Json choices = choicesToJson(out.choices);
    // Only the tie is added: the flat list stays as stored.
    Json patch = stylesPatch(slots, std::move(picks));
    if (patch["classFightingStyles"].is_null()) return c;
    mergePatch(choices, Json{{"classFightingStyles", patch["classFightingStyles"]}});
    out.choices = choicesFromJson(choices);
    return out;
}

}  // namespace vm
