#pragma once
// Helpers shared by the files of the sheet and the inventory rules: the hero's active
// and worn items, the modifiers of the features the hero has, lists without repeats.
// Not part of the sheet's interface.
#include "core/character.h"
#include "core/library.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vm::sheet_detail {

// Appends `s` unless the list holds it already.
inline void pushUnique(std::vector<std::string>& out, const std::string& s) {
    if (std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
}

// Calls fn(record, item) for the equipped items that exist in the Library, in
// inventory order, without those that need attunement the hero has not given them.
template <class Fn>
void forEachActiveItem(const Character& c, const Library& lib, Fn&& fn) {
    for (const auto& e : c.inventory) {
        if (!e.equipped) continue;
        const Template* t = lib.get(TemplateKind::Item, e.ref);
        if (!t) continue;
        const ItemTemplate* item = t->as<ItemTemplate>();
        if (!item) continue;
        if (item->requiresAttunement && !e.attuned) continue;
        fn(*t, *item);
    }
}

// The items that count as worn: the first active item with armour data and the
// first active shield (a second shield counts for nothing).
struct Worn {
    const Template* armorItem = nullptr;
    const ArmorData* armor = nullptr;
    const Template* shield = nullptr;
};

inline Worn wornItems(const Character& c, const Library& lib) {
    Worn w;
    forEachActiveItem(c, lib, [&](const Template& t, const ItemTemplate& item) {
        if (!w.armor && item.armor) {
            w.armorItem = &t;
            w.armor = &*item.armor;
        }
        if (!w.shield && item.kind == "shield") w.shield = &t;
    });
    return w;
}

// Calls fn(modifier, source, classLevel, entry) for the modifiers of the features the
// hero has: first the race's traits (the chosen subrace's too; classLevel is the total
// level, entry nullptr), then for each class entry in order the features of the class
// and of its chosen subclass up to the entry's level, lower levels first. The order is
// the order the hero gained them. `source` is the feature's name. onClass(entry, record)
// is called before each class entry's features, also for a class without any.
template <class Fn, class OnClass>
void forEachFeatureModifier(const Character& c, const Library& lib, Fn&& fn, OnClass&& onClass) {
    if (const RaceTemplate* race = lib.race(c.race)) {
        const int total = c.totalLevel();
        auto traits = [&](const std::vector<Trait>& list) {
            for (const auto& t : list)
                for (const auto& m : t.modifiers) fn(m, std::string_view(t.name), total, static_cast<const ClassEntry*>(nullptr));
        };
        traits(race->traits);
        if (c.choices.subrace)
            for (const auto& s : race->subraces)
                if (s.id == *c.choices.subrace) traits(s.traits);
    }
    for (const auto& e : c.classes) {
        const Template* record = lib.get(TemplateKind::Class, e.ref);
        const ClassTemplate* cls = record ? record->as<ClassTemplate>() : nullptr;
        if (!cls) continue;
        onClass(e, *record);
        const Progression* sub = nullptr;
        if (e.subclass)
            for (const auto& s : cls->subclasses)
                if (s.id == *e.subclass) sub = &s.progression;
        auto features = [&](const std::vector<ClassFeature>& list) {
            for (const auto& f : list)
                if (featureApplies(f, e.subclass))
                    for (const auto& m : f.modifiers) fn(m, std::string_view(f.name), e.level, &e);
        };
        auto a = cls->progression.begin();
        auto b = sub ? sub->begin() : cls->progression.end();
        const auto bEnd = sub ? sub->end() : cls->progression.end();
        while (a != cls->progression.end() || b != bEnd) {
            const bool takeA = b == bEnd || (a != cls->progression.end() && a->first <= b->first);
            const auto& [level, list] = takeA ? *a : *b;
            if (level > e.level) {
                if (takeA) a = cls->progression.end();
                else b = bEnd;
                continue;
            }
            features(list);
            if (takeA) ++a;
            else ++b;
        }
    }
}

template <class Fn>
void forEachFeatureModifier(const Character& c, const Library& lib, Fn&& fn) {
    forEachFeatureModifier(c, lib, std::forward<Fn>(fn), [](const ClassEntry&, const Template&) {});
}

}  // namespace vm::sheet_detail
