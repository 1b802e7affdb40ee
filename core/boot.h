#pragma once
// The boot before the app state starts: first-run samples, built-in packs, the
// tidy-up hook, the Library.
#include "core/library_build.h"
#include "core/storage.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vm {

struct BuiltinPack {
    std::string id;
    int version;
    std::string fileName;
};
const std::vector<BuiltinPack>& builtinPacks();

struct BootHooks {
    // Tidies stored backgrounds; returns how many were rewritten.
    std::function<int(Storage&)> migrateBackgrounds;
    // The contents of a built-in pack by id (embedded in the program), if any.
    std::function<std::optional<std::string>(const std::string& packId)> preloadedPack;
    // Folder where pack files are looked up when not preloaded (may be empty).
    std::string packDir;
};

void seedFirstRun(Storage& storage);
// Removes the stored pack copies (source "SRD") of the retired pack items and
// points the stored heroes' inventory at the kept ids, where no stored record of
// the old id is left (one the user edited stays, and so do the heroes' references
// to it). Returns how many records and heroes it changed. Run after the built-in
// pack is installed.
int retirePackItems(Storage& storage);
void installBuiltInPacks(Storage& storage, const BootHooks& hooks);
// Steps of the boot before `init`: seed, install packs, tidy backgrounds, build
// the Library. Throws on failures no step handles itself.
LibraryPtr runBoot(Storage& storage, const BuiltinIndex& builtin, const BootHooks& hooks);

}  // namespace vm
