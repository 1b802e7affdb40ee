#pragma once
// A faster reader of JSON text for the records the program reads at every start
// (stored templates and heroes, the built-in data).
#include "core/json.h"

#include <string_view>

namespace vm {

// The same value as Json::parse(text, nullptr, false): the document, or a discarded
// value when the text is not one JSON document. Compact, escape-light UTF-8 text (what
// the stores hold) is read directly; anything else the direct reader does not take
// (\u escapes, numbers out of range, a byte-order mark, nesting deeper than 200,
// invalid text) is left to nlohmann's parser, so results never differ.
Json readJson(std::string_view text);

}  // namespace vm
