#pragma once
// The constructor's lists and its search for repeated records, without a screen:
// the user's homebrew by kind with the rows' subtitles, the groups of same-named
// records with the same content, and pointing a hero's references from a dropped
// record to the kept one.
#include "core/character.h"
#include "core/library.h"

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

struct ConstructorRow {
    std::string id;
    std::string name;
    std::string subtitle;
};

struct ConstructorSection {
    TemplateKind kind;
    std::string list;         // "spells", ... (the kind's plural)
    std::string title;        // "Заклинания"
    std::string editorTitle;  // "Заклинание"
    std::vector<ConstructorRow> rows;
};

// The nine sections in display order. A section holds the Library records of its
// kind that are stored (`storedIds`: the template store's ids; compiled-in records
// are never the user's own) and whose source is "хоумбрю", in Library order, whose
// lower-case name contains the trimmed, lower-case search.
std::vector<ConstructorSection> constructorSections(const Library& library, const std::set<std::string>& storedIds,
                                                    std::string_view search);

// The subtitle of a record's row ("3 круг · wizard", "к10 · заклинатель", ...).
std::string constructorSubtitle(const Template& record);

struct RepeatGroup {
    TemplateKind kind;
    std::string name;
    std::string keepId;
    std::vector<std::string> ids;  // to remove
};
// Repeats of every kind, in the order spells, items, feats, invocations,
// conditions, creatures, backgrounds, races, classes. Only records the store holds
// (`storedIds`) and that are not SRD records are listed for removal; a compiled-in
// member is the one kept.
std::vector<RepeatGroup> findRepeatGroups(const Library& library, const std::set<std::string>& storedIds);

// Points every reference of the hero to a record of `kind` from `from` to `to`
// (inventory, spells, feats, invocations, companions, race, classes, background).
// An item already carried under `to` takes the quantity of the dropped one.
// Returns whether anything changed.
bool repointReferences(Character& hero, TemplateKind kind, const std::string& from, const std::string& to);

}  // namespace vm
