#pragma once
// Raising a hero by one level: in a class the hero has, or a new class at level 1.
// Hit points grow by what the maximum grew, and the maximum the combat sheet last
// saw moves along so the growth is not added twice.
#include "core/character.h"
#include "core/library.h"

#include <optional>
#include <string>

namespace vm {

// The hero one level higher, or nothing when there is no change to make: no class,
// total level 20 already, or a class id the hero lacks and the Library does not
// know. An empty class id raises the first class.
std::optional<Character> levelUp(const Character& character, const Library& library, const std::string& classId = {});

}  // namespace vm
