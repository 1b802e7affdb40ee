#pragma once
// The heroes and homebrew items stored on the very first run.
#include "core/json.h"

namespace vm {
Json sampleHeroes();           // array of five Character records, in id order
Json sampleHomebrewItems();    // array of two item template records
}  // namespace vm
