#pragma once
// Readers of pasted Russian rule text: each turns one entry (a spell, an item, a
// creature, a feat, an invocation, a condition, a race, a class, a background)
// into an ImportDraft, and a long paste is cut into entries first.
//
// Every reader is total: any bytes in, a draft out; text it does not understand
// yields fewer fields. The readers start from `source` "импорт" (the creature
// reader sets none); a text without a non-blank line gives an empty object.
#include "core/json.h"
#include "core/storage.h"
#include "core/templates.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

// A partial template record: only the recognised fields, under the record's own
// field names (`name`, `level`, `abilityBonuses`, `progression`, ...). Nested
// records (traits, features, subraces, subclasses) carry positional ids; the
// record itself gets its id when it is saved.
using ImportDraft = Json;

ImportDraft readSpellText(std::string_view text);
ImportDraft readItemText(std::string_view text);
ImportDraft readCreatureText(std::string_view text);
ImportDraft readFeatText(std::string_view text);
ImportDraft readInvocationText(std::string_view text);
ImportDraft readConditionText(std::string_view text);

ImportDraft readRaceText(std::string_view text);
ImportDraft readClassText(std::string_view text);
ImportDraft readBackgroundText(std::string_view text);

// The reader of a kind key ("spell", "race", ...); nullptr for other keys.
using TextReader = ImportDraft (*)(std::string_view);
TextReader textReaderFor(std::string_view kindKey);

// Cuts a paste into entry texts: at lines of three or more dashes, then at entry
// titles of the form "Русское название [English name] PHB".
std::vector<std::string> splitImportText(std::string_view text);
// The text from the first entry title on (the whole text without one).
std::string trimImportPreamble(std::string_view text);

// Tidies a stored background (a Template of kind background) as the reader would
// have written it: personality tables cut out of the feature text, paragraphs
// joined, game-master notes set apart, sentence case. Nothing when it is tidy
// already, so applying it to its own result gives nothing.
std::optional<Template> normalizeBackground(const Template& background);

// Tidies every stored background in one write; the number rewritten.
int migrateBackgrounds(Storage& storage);

}  // namespace vm
