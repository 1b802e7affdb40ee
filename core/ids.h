#pragma once
#include <cstdint>
#include <string>

namespace vm {

// "hb-{prefix}-{time}-{counter}{random}": time in ms (base 36), a per-run counter
// (base 36) and five random base-36 characters.
std::string newId(const std::string& prefix);
// Id of a hero made by the creation wizard: "c-" + current ms in base 36.
std::string newCharacterId();
std::string toBase36(std::uint64_t v);
long long nowMs();

}  // namespace vm
