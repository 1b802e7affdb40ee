#pragma once
// Small text helpers shared by the sheet and spellcasting code.
#include <cstddef>
#include <string>
#include <string_view>

namespace vm::sheet_detail {

// Lower-cases ASCII and Russian letters and reads "ё" as "е". Every other code
// point is copied unchanged. Enough for matching the Russian word stems the rules
// look for, and much cheaper than a full Unicode case mapping.
std::string foldRu(std::string_view text);

// Number of code points in a UTF-8 text.
std::size_t codePointCount(std::string_view text);

// The byte length of the first `count` code points (the whole text if shorter).
std::size_t prefixBytes(std::string_view text, std::size_t count);

}  // namespace vm::sheet_detail
