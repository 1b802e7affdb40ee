#pragma once
// The detail view of one Library record, as the reference sheet and the knowledge
// base show it: a list of display blocks the screen renders one after another.
//
// Every block is a JSON object with its type in "t":
//   {"t":"text","text":S,"lead":S?,"rule":B}     a paragraph; "lead" is a bold lead-in
//                                                ("Тёмное зрение."); rule=true marks a
//                                                rules text shown with links to entries
//   {"t":"defs","rows":[{"label":S,"value":S}]}  a definition list
//   {"t":"line","text":S}                        a muted one-line summary
//   {"t":"caption","text":S}                     a small caption over what follows
//   {"t":"bonuses","items":[{"value":S,"label":S}]}
//   {"t":"chips","label":S,"level":"resistance"|"immunity"|"condition","items":[S]}
//   {"t":"tags","items":[S]}
//   {"t":"list","items":[S]}                     a bulleted list of plain lines
//   {"t":"section","title":S,"collapsed":B,"blocks":[...]}
//   {"t":"components","items":[{"label":S,"hint":S}]}
//   {"t":"stats","items":[{"label":S,"value":V,"prefix":S,"sources":[{"label":S,"value":V}]}]}
//   {"t":"status","status":S,"unlockLevel":N,"concentration":B,"ritual":B}
//
// Records are often incomplete (homebrew): a missing field gives no block, and an
// empty block is never emitted.
#include "core/json.h"
#include "core/library.h"
#include "core/templates.h"
#include "engine/sheet.h"

#include <string>
#include <string_view>
#include <vector>

namespace vm {

// The blocks of any record, in display order. The Library resolves references:
// item names of a background's gear, condition names, spell names.
Json entryDetailBlocks(const Template& t, const Library& library);

// The content of a spell's detail: its status (when one is given, or when the spell
// needs concentration or is a ritual), components, the casting defs, the card's
// DC / attack / damage lines with their sources when a Sheet is given, the text and
// the tags. `status` is "known", "open", "locked" or "" for none.
Json spellDetailBlocks(const Template& spell, const Sheet* sheet, std::string_view status, int unlockLevel);

// "Заговор · SRD 5.1", "3 круг · Книга игрока": the circle, then the book, else the
// source, else "SRD".
std::string spellDetailSubtitle(const Template& spell);

// The modifiers of a feat or item in one line: "+1 КД · +1 спасброски · 19 СИЛ".
std::string modifierLine(const std::vector<Modifier>& modifiers);

// A creature's stat block, drawn from the record:
//   {"id","name","kind","size","cr" ("—" when none),"icon","school","ac" (text),
//    "hp" (number or null),"hitDice" ("—" when none),"speed","alignment" ("" when none),
//    "abilities":[{"ability","score","modifier"}] (empty without scores),
//    "traits":[{"name","text"}],
//    "actions":[{"name","kind","kindLabel","section","stats":[stat lines],"note","text"}],
//    "extras":[{"label","value"}]}
// Reactions and then legendary actions follow the other actions; "section" is the
// caption over the first of each of the two groups ("Реакции", "Легендарные
// действия"), else "". "extras" holds the stat block lines in their usual order
// ("Спасброски", "Навыки", the defences, "Чувства", "Языки", "Опасность 17 (18 000
// опыта)"), then every further field of the record in its stored order (a homebrew
// field under its own key), so nothing the record carries is left out. A damage formula that does not read leaves its stat out
// and says so in the action's "note".
Json creatureStatBlock(const Template& creature, const Library& library);

// The Russian label of an item kind ("Оружие"); an unknown kind as stored.
std::string itemKindName(std::string_view kind);

// The singular Russian name of a kind for the sheet's header ("Заклинание").
std::string kindSingular(TemplateKind kind);

// A record's name, or its id when the Library lacks it or the name is blank.
std::string nameIn(const Library& library, TemplateKind kind, const std::string& id);

}  // namespace vm
