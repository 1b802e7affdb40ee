#pragma once
// The spellbook of one hero: every spell of the Library with the hero's status for
// it, the filters of the list, the hero's caster kind with the prepared-spell limit,
// and the patches of learning, preparing and dropping a spell. The rows and their
// search forms are built once per hero or Library change; filtering them is a pass
// over plain strings and sets, fast enough to run on every keystroke.
#include "core/character.h"
#include "core/library.h"
#include "core/templates.h"
#include "engine/sheet.h"
#include "engine/spellcasting.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

struct SpellbookRow {
    const Template* spell = nullptr;  // owned by the Library
    const SpellTemplate* body = nullptr;
    SpellStatus status;
    std::string searchName;  // text::searchFold of the name
    std::string sourceKey;   // "srd", "home", "import" or "other"
};

// Every spell of the Library by level, then by name in Russian collation.
std::vector<SpellbookRow> spellbookRows(const Character& character, const Library& library);

// The spell's source as a filter key: "SRD…" is "srd", "хоумбрю" "home", "импорт"
// "import"; anything else, an absent source too, is "other".
std::string spellSourceKey(std::string_view source);

struct SpellFilter {
    std::string search;            // matched against names (case and "ё" ignored)
    std::string source = "all";    // "all", "srd", "import", "home"
    std::string scope = "mine";    // "mine" drops spells off the hero's class lists
    std::set<int> circles;         // spell levels; empty: any
    std::set<std::string> schools;
    // Tag words; "концентрация" and "ритуал" also match the spell's own marks.
    std::set<std::string> tags;
    std::set<std::string> classes;  // class ids on the spell's lists; empty: any
    bool onlyAvailable = false;     // hide locked spells
    bool editMode = false;          // only open and known spells
};

bool spellPasses(const SpellbookRow& row, const SpellFilter& filter, std::string_view foldedSearch);
// The indexes of the rows that pass, in row order.
std::vector<std::size_t> filterSpells(const std::vector<SpellbookRow>& rows, const SpellFilter& filter);

struct SpellbookCaster {
    bool casts = false;      // the sheet has a spellcasting entry
    bool preparing = false;  // the deciding class prepares its spells
    std::string classId;     // the deciding class
    // The prepared-spell limit (preparing casters with a formula); none also when
    // the formula fails, which `limitError` then explains.
    std::optional<int> limit;
    std::string limitError;
    int counted = 0;  // the hero's spells of level 1 and above
    // From the classes' tables (knownLimits): the spells-known limit, for a knowing
    // caster only, and the cantrip limit; none without a table.
    std::optional<int> knownLimit;
    std::optional<int> cantripLimit;
    int cantrips = 0;  // the hero's cantrips (knownCantripCount)
    // The deciding class prepares from a spellbook (the wizard): spells of level 1 and
    // above go into the book first, cantrips are learnt, not prepared.
    bool spellbook = false;
    int inBook = 0;       // spells of level 1 and above in the book, the prepared ones included
    int bookByLevel = 0;  // what the levels write: 6 at level 1 and 2 more a level
};

SpellbookCaster spellbookCaster(const Character& character, const Sheet& sheet, const Library& library);

// "Подготовлено: 4 / 6", "Подготовлено: 7 / 6 · превышен лимит", "Подготовлено: 4"
// (a limit formula that failed); a knowing caster: "Известно заклинаний: 4 / 5",
// "Известно заклинаний: 6 / 5 · превышен лимит", "Известно заклинаний: 4" without
// a table, as a preparing caster without a formula.
std::string spellbookCounter(const SpellbookCaster& caster);

// "Заговоры: 3 / 4", "Заговоры: 5 / 4 · превышен лимит"; empty without a cantrip table.
std::string cantripCounter(const SpellbookCaster& caster);

// "В книге: 8 · по уровням 10 (переписанные — сверх)" for a spellbook caster; else empty.
std::string spellbookLine(const SpellbookCaster& caster);

// The spells written in the hero's book, the prepared ones of level 1 and above
// included (a book stored before it was kept lists only those).
std::vector<std::string> spellbookIds(const Character& character, const Library& library);

// The second button of a row in edit mode: "Из книги" for a spell in the book that
// is not prepared; empty otherwise.
std::string unpickLabel(const SpellbookRow& row, const SpellbookCaster& caster);
// Its patch: the spell leaves the book.
Json unpickPatch(const Character& character, const SpellbookRow& row, const SpellbookCaster& caster);

// Over the prepared or known limit; over the cantrip limit. Going over is never blocked.
bool spellsOverLimit(const SpellbookCaster& caster);
bool cantripsOverLimit(const SpellbookCaster& caster);

// The pick button of a row in edit mode: "Убрать", "Подготовить", "Изучить", or
// empty when the row has none (off-list, locked, or always prepared by a class feature).
std::string pickLabel(const SpellbookRow& row, const SpellbookCaster& caster);

// The choices patch of the pick button: a known spell leaves both lists; an open
// one joins the deciding class's list. Empty when nothing changes.
Json pickPatch(const Character& character, const SpellbookRow& row, const SpellbookCaster& caster);

}  // namespace vm
