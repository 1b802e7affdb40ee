#pragma once
// The rules content compiled into the program: classes, races, backgrounds, the
// feat, invocations and conditions (engine/data/*.json), together with the compiled-in
// spells, items and creatures, as the built-in index (nine maps by id, file order),
// and the warlock's three pact boons.
#include "core/embedded.h"
#include "core/library.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

// The data files of engine/data as compiled into the program.
std::span<const embedded::File> builtinDataFiles();

// Parsed once on first use (thread-safe); throws std::runtime_error naming the file
// when an embedded data file is malformed.
const BuiltinIndex& builtinIndex();

// Builds an index from the given data files (paths such as "classes.json"). Files of
// other names are ignored; spells.json, items.json and creatures.json may be missing,
// the other six may not. Each file must be a JSON array of objects with a non-empty
// text `id`, unique within the file; anything else throws std::runtime_error with the
// file name.
BuiltinIndex buildBuiltinIndex(std::span<const embedded::File> files);

struct PactBoon {
    std::string id, name, icon, text;
};

// The pact boons (blade, tome, chain) in file order.
const std::vector<PactBoon>& pactBoons();
const PactBoon* findPactBoon(std::string_view id);

// Parses pacts.json text; throws std::runtime_error on malformed input.
std::vector<PactBoon> parsePactBoons(std::string_view json);

}  // namespace vm
