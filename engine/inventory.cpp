/*
 * Answers the inventory screen's questions about item kinds, proficiencies, coin sums, attunement
 * and item search. Nothing here keeps state: results come from the arguments and a constant kind
 * table. The proficiency lists take most of the work: classes, race traits, background, feature
 * modifiers and feats are visited in that order, and their words go through one helper that drops
 * repeats, so the visiting order is also the order of the result.
 */
#include "engine/inventory.h"
#include "engine/entry_detail.h"
#include "engine/race_traits.h"
#include "engine/startkit.h"

#include "engine/numbers.h"

#include "engine/combat.h"
#include "engine/companions.h"
#include "engine/import/text_util.h"
#include "engine/sheet_internal.h"
#include "engine/text/collate.h"
#include "engine/text/utf8.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace vm {

namespace {

constexpr InventoryKind kKinds[] = {
    {"armor", "Доспех", true, "ra-vest"},          {"shield", "Щит", true, "ra-shield"},
    {"weapon", "Оружие", true, "ra-sword"},        {"ring", "Кольцо", true, "ra-gem-pendant"},
    {"wondrous", "Чудесный предмет", true, "ra-gem"}, {"focus", "Фокус", true, "ra-crystal-wand"},
    {"consumable", "Расходник", false, "ra-potion"}, {"gear", "Снаряжение", false, "ra-ammo-bag"},
};

// The comparison is made after trimming and capitalising, so " щиты" and "Щиты" give one entry;
// words that differ in any other way stay apart. Blank words are dropped.
void addOnce(std::vector<std::string>& list, std::string_view value) {
    const std::string v = imp::capitalizeFirst(text::trim(value));
    if (!v.empty() && std::find(list.begin(), list.end(), v) == list.end()) list.push_back(v);
}

}  // namespace

InventoryKind inventoryKind(std::string_view kind) {
    for (const auto& k : kKinds)
        if (k.key == kind) return k;
    // Key and label are views of the caller's argument, so the result for an unknown kind must not
    // outlive the string passed in.
    return {kind, kind, true, "ra-gem"};
}

Proficiencies inventoryProficiencies(const Character& c, const Library& lib) {
    Proficiencies out;
    for (const ClassEntry& e : c.classes)
        if (const ClassTemplate* cls = lib.cls(e.ref)) {
            // The first class is told by its address, which works only because `e` is a reference
            // into `c.classes`; a copy would never compare equal.
            const bool first = &e == &c.classes.front();
            // Null for the first class and for a later class without multiclass proficiencies; the
            // three loops below then read the class's full lists.
            const auto* later = first ? nullptr : cls->multiclassProficiencies ? &*cls->multiclassProficiencies : nullptr;
            for (const auto& a : later ? later->armor : cls->armorProficiencies) addOnce(out.armor, a);
            for (const auto& w : later ? later->weapons : cls->weaponProficiencies) addOnce(out.weapons, w);
            for (const auto& t : later ? later->tools : cls->toolProficiencies) addOnce(out.tools, t);
            if (first && c.choices.classTools)
                for (const auto& id : validClassTools(*cls, *c.choices.classTools)) addOnce(out.tools, nameIn(lib, TemplateKind::Item, id));
            if (!first && c.choices.multiclassTools)
                if (auto it = c.choices.multiclassTools->find(e.ref); it != c.choices.multiclassTools->end())
                    addOnce(out.tools, nameIn(lib, TemplateKind::Item, it->second));
        }
    for (const auto& t : raceTraitGrants(c, lib).tools) addOnce(out.tools, nameIn(lib, TemplateKind::Item, t));
    if (c.choices.background)
        if (const BackgroundTemplate* bg = lib.background(*c.choices.background))
            for (const auto& t : bg->tools) addOnce(out.tools, t);
    sheet_detail::forEachFeatureModifier(c, lib, [&](const Modifier& m, std::string_view, int, const ClassEntry*) {
        const std::string* words = std::get_if<std::string>(&m.value);
        if (!words) return;
        if (m.target.kind == "armorProficiency") addOnce(out.armor, *words);
        if (m.target.kind == "weaponProficiency") addOnce(out.weapons, *words);
    });
    if (c.choices.feats)
        for (const std::string& id : *c.choices.feats)
            if (const FeatTemplate* f = lib.feat(id))
                for (const std::string& g : f->grants) {
                    // The grant is free text: "Средние доспехи" contains "доспех" and goes to
                    // armour, "Длинный меч" contains neither word and goes to weapons.
                    const std::string lower = text::lowerRu(g);
                    const bool armor = lower.find("доспех") != std::string::npos || lower.find("щит") != std::string::npos;
                    addOnce(armor ? out.armor : out.weapons, g);
                }
    return out;
}

std::optional<int> coinAmount(std::string_view text) {
    // Blank text is answered here as 0, apart from text that cannot be read as a number, which
    // gives nothing.
    if (text::trim(text).empty()) return 0;
    const auto v = readTypedWhole(text, 0, kMaxCoins);
    if (!v) return std::nullopt;
    return static_cast<int>(*v);
}

bool canToggleAttunement(const InventoryEntry& entry, int used, int max) { return entry.attuned || used < max; }

std::vector<const Template*> searchItems(const Library& library, std::string_view query, std::size_t limit,
                                         std::size_t* total) {
    return searchByName(library, TemplateKind::Item, query, limit, total);
}

std::string searchCutNote(std::size_t shown, std::size_t total) {
    if (total <= shown) return {};
    return "показаны " + std::to_string(shown) + " из " + std::to_string(total) + " — уточните поиск";
}

}  // namespace vm
