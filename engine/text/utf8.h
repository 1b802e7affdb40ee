#pragma once
// UTF-8 helpers and Unicode blanks: decoding one code point at a time, repairing
// invalid bytes, trimming and squeezing blanks (NBSP, thin and other spaces).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vm::text {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// Decodes the code point starting at s[pos]. Returns its value and sets `len` to the
// number of bytes it takes (at least 1). An invalid or truncated sequence decodes as
// U+FFFD with length 1, so a walk over any bytes always advances.
char32_t decodeUtf8(std::string_view s, std::size_t pos, std::size_t& len);

// Appends the UTF-8 form of a code point (invalid ones as U+FFFD).
void appendUtf8(std::string& out, char32_t cp);

// True when the bytes are valid UTF-8.
bool isValidUtf8(std::string_view s);

// The text with every invalid byte replaced by U+FFFD (the text itself when valid).
std::string sanitizeUtf8(std::string_view s);

// Unicode blanks: ASCII whitespace, NBSP, the spaces U+2000..U+200B, line and
// paragraph separators, narrow NBSP, medium mathematical space, ideographic space,
// Ogham space mark and the byte order mark.
bool isBlank(char32_t cp);

// The text without leading / trailing blanks (a view into the argument).
std::string_view trim(std::string_view s);
// The non-empty parts joined with `sep`.
std::string joinNonEmpty(const std::vector<std::string>& parts, std::string_view sep);
std::string_view trimLeft(std::string_view s);
std::string_view trimRight(std::string_view s);

// Trims and turns every run of blanks inside into one ASCII space.
std::string squeezeBlanks(std::string_view s);

}  // namespace vm::text
