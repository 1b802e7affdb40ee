#pragma once
// Helpers shared by the files of the sheet (sheet.cpp, sheet_defences.cpp): the
// hero's active items and lists without repeats. Not part of the sheet's interface.
#include "core/character.h"
#include "core/library.h"

#include <algorithm>
#include <string>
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

}  // namespace vm::sheet_detail
