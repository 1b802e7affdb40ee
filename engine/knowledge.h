#pragma once
// The knowledge base over the Library: the nine types with their labels, and per
// type the entries with their search texts, one-line summaries, source keys, the
// filter chips each entry carries and whether it is built in. Built once per
// Library; a keystroke or a chip only filters the prepared entries.
#include "core/library.h"
#include "core/templates.h"

#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

struct KbType {
    std::string_view key;       // "spells"
    std::string_view label;     // "Заклинания"
    std::string_view singular;  // "Заклинание"
    TemplateKind kind;
    std::string_view icon;
};

// The types in the order of their buttons.
std::span<const KbType> kbTypes();
const KbType* findKbType(std::string_view key);

struct KbEntry {
    const Template* t = nullptr;  // held by the Library or the list
    std::string search;           // name and the type's texts, folded for search
    std::string summary;          // the row's one-line summary
    std::string sourceKey;        // "srd", "import", "home" or "other"
    bool builtin = false;         // read-only here
    std::set<std::string> chips;  // the chip keys the entry has
};

// A filter chip. Chips of one row are alternatives; rows must all hold. The row is
// the key's part before ':' ("circle:3" is in row "circle"), else the key itself.
struct KbChip {
    std::string key;
    std::string label;
};

struct KbList {
    std::vector<KbEntry> entries;  // by name in Russian collation
    std::vector<KbChip> chips;     // in display order
    // The records the entries point at. Classes merged by name are made for the list
    // and live nowhere else, so the list holds them.
    std::vector<TemplatePtr> records;
};

// The entries of one kind (classes merged by name as the Library shows them).
KbList kbList(const Library& library, const BuiltinIndex& builtin, TemplateKind kind);

// How many entries the type's button counts.
std::size_t kbCount(const Library& library, TemplateKind kind);

// A creature's challenge band from its "cr": "до 1", "2–4", "5–10", "11+", "без ПО".
std::string challengeBand(std::string_view cr);

struct KbQuery {
    std::string search;
    std::string source = "all";  // "all", "srd", "import", "home"
    std::set<std::string> chips;
    bool descending = false;  // "Я→А"
};

std::string_view kbChipRow(std::string_view key);
// The indexes of the entries that pass, in the query's order.
std::vector<std::size_t> kbFilter(const KbList& list, const KbQuery& query);

}  // namespace vm
