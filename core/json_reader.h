#pragma once
// A faster reader of JSON text for the records the program reads at every start
// (stored templates and heroes, the built-in data).
#include "core/json.h"

#include <string_view>

namespace vm {

// No record, file or pack needs deeper nesting of arrays and objects; deeper
// documents are refused before they are parsed, so nothing that copies, compares or
// writes a read value can exhaust the stack.
inline constexpr int kMaxJsonDepth = 64;

// The byte offset of the first bracket that opens level kMaxJsonDepth + 1 (brackets
// inside strings do not count), or npos. One pass, no allocation; the text need not
// be valid JSON.
std::size_t jsonDepthOverflow(std::string_view text);

// The same value as Json::parse(text, nullptr, false), except that a document nested
// deeper than kMaxJsonDepth or holding a NUL byte (nlohmann's parser stops reading at
// a NUL and takes whatever follows as the end) is discarded too. Compact,
// escape-light UTF-8 text (what the stores hold) is read directly; anything else the
// direct reader does not take (\u escapes, numbers out of range, a byte-order mark,
// invalid text) is left to nlohmann's parser, so results never differ.
Json readJson(std::string_view text);

}  // namespace vm
