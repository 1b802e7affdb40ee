#pragma once
// Small text utilities of the import readers (internal).
#include "core/json.h"
#include "engine/text/regex.h"

#include <string>
#include <string_view>
#include <vector>

namespace vm::imp {

// Valid UTF-8, CR LF and lone CR turned into LF, Latin look-alike letters inside
// Cyrillic words turned into their Cyrillic twins ("шaр" with a Latin "a" reads
// "шар"), as recognised pages often have them.
std::string prepareText(std::string_view text);

// CR LF and lone CR turned into LF.
std::string normalizeNewlines(std::string_view text);

// Latin look-alikes inside words that also hold Cyrillic letters, made Cyrillic.
std::string foldLookalikes(std::string_view text);

// The text split at LF (no trimming, empty lines kept).
std::vector<std::string> rawLines(std::string_view text);

std::string join(const std::vector<std::string>& parts, std::string_view sep);
std::string trimmed(std::string_view s);

// Number of code points.
std::size_t charCount(std::string_view s);

// A digit run read with saturation at 1,000,000.
int toInt(std::string_view digits);

// Lower-cased, every run of characters other than Latin and Russian letters and
// digits turned into "-".
std::string slugify(std::string_view name);

// Splits at commas and semicolons, pieces trimmed, empty ones dropped.
std::vector<std::string> splitList(std::string_view text);

// Letter classes.
bool isRussianLetter(char32_t cp);
bool isLatinLetter(char32_t cp);
bool isUpper(char32_t cp);
bool isLower(char32_t cp);
char32_t toUpper(char32_t cp);

// The first code point upper-cased.
std::string capitalizeFirst(std::string_view s);

// Number of whitespace-separated words.
std::size_t wordCount(std::string_view s);

// A pattern with the value it stands for, for first-match tables.
struct Keyed {
    text::Regex rx;
    const char* key;
};

// A JSON list of texts.
Json stringList(const std::vector<std::string>& v);

}  // namespace vm::imp
