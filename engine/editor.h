#pragma once
// The rules of the template editors, without any screen: what a form holds for a
// kind, how an edited record fills it, how a pasted text fills it, why it cannot be
// saved yet, and the record that saving writes.
//
// A form is a JSON object of plain values the screen edits: texts (also numbers as
// typed), switches, lists of chosen keys, and row lists (`modifiers`, `traits`,
// `actions`). Each row may hold `extra`: the stored row it came from, so fields the
// form does not show (a modifier's ability or conditions, an action's stats, a
// trait's effects) go back unchanged. The record itself is rebuilt from the edited
// record's own JSON, so every field the form does not show is kept as well.
#include "core/json.h"
#include "core/library.h"
#include "core/templates.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vm {

using EditorForm = Json;

// The form of a new record.
EditorForm editorDefaults(TemplateKind kind);
// The form of a stored record.
EditorForm editorFormOf(const Template& record);

// Copies into the form what a reader recognised (engine/import), field by field and
// only where the draft has a value; every other form value stays as it was.
void applyImportDraft(TemplateKind kind, EditorForm& form, const Json& draft);

// How a text field filters what is typed.
// ChoiceCount keeps the first digit typed, at most 4.
enum class FieldFilter { None, Digits, Signed, ChoiceCount };
FieldFilter editorFieldFilter(TemplateKind kind, std::string_view key);
std::string applyFieldFilter(FieldFilter filter, std::string_view text);
// The Russian error of a number field's text ("Введите число."), empty when it
// reads or is blank.
std::string numberFieldProblem(FieldFilter filter, std::string_view text);

// The Russian error of a formula typed into a field, empty when it reads.
// `dice` allows dice (damage formulas); a modifier's value must be a number.
std::string formulaProblem(std::string_view text, bool dice);
// The formula errors of the form, keyed by field ("damageFormula", "scFormula") or
// by row ("modifiers.{row}", "resources.{row}").
std::vector<std::pair<std::string, std::string>> editorFieldErrors(TemplateKind kind, const EditorForm& form);

// Why the record cannot be saved now; empty when it can.
std::string editorSaveBlocker(TemplateKind kind, const EditorForm& form);

// The record saving writes: `edited` (when there is one) with the form's fields
// written over it, `id` kept or else `newId`, `source` "хоумбрю".
Json editorRecord(TemplateKind kind, const EditorForm& form, const Template* edited, const std::string& newId);

// The feat form's lines about captured values (ability choice, proficiencies,
// resource, saving throws, situational hints), in that order.
std::vector<std::string> featCapturedNotes(const EditorForm& form);
// The invocation form's warning about a required spell id the Library lacks.
std::string invocationSpellWarning(const EditorForm& form, const Library& library);

// Choices offered by a select or chip group: (value, label).
using EditorOptions = std::vector<std::pair<std::string, std::string>>;
// "level", "school", "classes", "save", "tags", "itemKind", "rarity",
// "modifierTarget", "actionKind", "hitDie", "abilityFull", "skills", "scType",
// "scProgression", "recharge", "display".
EditorOptions editorOptions(std::string_view list);
// The label of a value of one of those lists; the value itself when it has none.
std::string editorOptionLabel(std::string_view list, const std::string& value);

// The label of a modifier's target kind (the seven offered and the others a stored
// record may carry).
std::string modifierTargetLabel(std::string_view kind);

// Comma lists: joined with ", "; read back split at commas, trimmed, blanks dropped.
std::string joinCommaList(const std::vector<std::string>& items);
std::vector<std::string> splitCommaList(std::string_view text);

// The empty row a list section appends.
Json editorNewRow(std::string_view list);

}  // namespace vm
