#pragma once
// Helpers shared by the readers of pasted Russian rule text: lines, entry names,
// sentence case, "Ключ: значение" fields, ability and skill words, number words.
//
// All functions are total: any bytes in, a result out, never an exception.
#include "core/templates.h"
#include "engine/text/regex.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

// The `source` of every imported record.
inline constexpr const char* kImportSource = "импорт";

// The note shown for a race without fixed ability increases.
inline constexpr std::string_view kDefaultRaceBonusNote = "2+1 или 1/1/1";

// The lines of a text, each trimmed (Unicode blanks), empty ones dropped.
std::vector<std::string> textLines(std::string_view text);

// An entry title without bracket groups (" [Fireball] "), trailing book codes
// (PHB, XGE, TCE2), trailing colons, bullets and full stops.
std::string cleanEntryName(std::string_view line);

// Lower-cases shouted words (two or more leading capitals) and stray one-letter
// capitals (В, С, О, К, У, И, А, Я after the first word), then capitalises the first
// letter of the text, of every sentence and of every line.
std::string sentenceCase(std::string_view text);

// The value of the first line that starts with one of the keys (tried in order,
// case-insensitively) followed by optional blanks, an optional colon and a non-empty
// rest. With `colonRequired` the colon must be there ("Время: ..." but not
// "Время накладывания: ...").
std::optional<std::string> fieldValue(std::string_view text, std::initializer_list<std::string_view> keys,
                                      bool colonRequired = false);

// The first line fit to be a title (two characters or more, not only digits and
// dots, not matching `excluded`) as cleanEntryName, or the line itself when that
// leaves nothing; without such a line the first line; "" without lines.
std::string pickNameLine(const std::vector<std::string>& lines, const text::Regex* excluded = nullptr);

// What the readers of races, classes and backgrounds start from: the pasted text
// prepared and trimmed, its lines (never empty) and the title picked from them.
struct EntryOpening {
    std::string text;
    std::vector<std::string> lines;
    std::string name;  // pickNameLine(lines, notName)

    // The name as a slug, or `fallback` without a name.
    std::string slug(std::string_view fallback) const;
};
// Nothing for a text without a non-blank line.
std::optional<EntryOpening> openEntry(std::string_view input, const text::Regex* notName);

// The lines that are not the title, not matching `excluded` and not a bare book
// code, joined by line breaks.
std::string bodyText(const std::vector<std::string>& lines, std::string_view name,
                     const text::Regex* excluded = nullptr);

// The ability key of a Russian ability word ("Силе" -> str, "Телосложения" -> con).
std::optional<std::string> abilityFromWord(std::string_view word);

// Abilities named in a text, in canonical order, each once.
std::vector<std::string> abilitiesMentioned(std::string_view text);

// Ability increases written in a text: "+2 к Силе", "Сила увеличивается на 2",
// "увеличьте значение Ловкости на 1", ", а Мудрость на 1", "Сила +2".
// Pairs in canonical ability order; a later mention of an ability wins.
std::vector<std::pair<std::string, int>> abilityBonusesFromText(std::string_view text);

// One skill per comma- or semicolon-separated piece, in order of appearance.
std::vector<std::string> skillsFromList(std::string_view text);
// Every skill named anywhere, in canonical order.
std::vector<std::string> skillsMentioned(std::string_view text);
// The skills of a choice list: every skill of a named ability, else skillsMentioned.
std::vector<std::string> choiceListSkills(std::string_view text);

struct SkillChoiceMatch {
    int count = 1;
    std::vector<std::string> from;  // empty: any skill
    std::string matched;            // the phrase as it stands in the text
};
// "выберите два навыка из следующих: ...", "два из ... по вашему выбору",
// "два навыка на ваш выбор".
std::optional<SkillChoiceMatch> skillChoiceFromText(std::string_view text);

// A digit run as its value, "один"/"две"/"трёх" and their forms as 1, 2, 3;
// anything else 1.
int countWord(std::string_view word);

}  // namespace vm
