#pragma once
// Bulk import without a screen: a pasted page (or saved pages and text files) cut
// into entries of one kind, each read by the kind's reader, checked for the fields
// a record needs and compared with the Library, then saved as a batch.
#include "core/json.h"
#include "core/library.h"
#include "core/templates.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vm {

struct BulkKind {
    TemplateKind kind;
    const char* label;  // "Черты"
};
// The kinds in the order of the kind selector: feats first.
const std::vector<BulkKind>& bulkKinds();

struct BulkCard {
    std::string chunk;  // the entry's text
    Json data;          // what the reader recognised
    bool ok = false;    // holds the fields a record of the kind needs
    bool same = false;  // an identical record exists
    bool dup = false;   // records of that name exist, none identical
    bool checked = false;
};

struct BulkResult {
    std::vector<BulkCard> cards;
    int skipped = 0;  // fragments too short, or not of the kind
};

// Whether a recognised record holds what a record of the kind needs.
bool bulkValid(TemplateKind kind, const Json& data);
// The fields put under a recognised record when it is saved.
Json bulkDefaults(TemplateKind kind);
// The small line under a valid card ("3 круг · Воплощение · Волшебник").
std::string bulkSummary(TemplateKind kind, const Json& data);

// Cuts the text (converted first when it is HTML) into entries and reads each.
// Entries with fewer than two non-blank lines, and for races and classes entries
// that are plainly not of the kind, are skipped and counted. A class paste is one
// entry. Cards are compared with the Library's records of the kind and with the
// earlier cards of the same paste.
BulkResult bulkParse(TemplateKind kind, std::string_view text, const Library& library);

// The text of a chosen file: read as Windows-1251 when it is not UTF-8, and HTML
// (by the name's extension or by its look) converted to plain text.
std::string bulkFileText(std::string_view fileName, std::string_view content);
// The texts of several files joined in order, separated by a line "---".
std::string bulkJoinTexts(const std::vector<std::string>& texts);

// The records of the checked cards as they are stored: the kind's defaults under
// the recognised record, a fresh id with the kind's prefix, source "хоумбрю".
std::vector<Json> bulkRecords(TemplateKind kind, const std::vector<BulkCard>& cards);

// A card as JSON (name, ok, same, dup, checked, summary, data), for the CLI.
Json bulkCardJson(TemplateKind kind, const BulkCard& card);

}  // namespace vm
