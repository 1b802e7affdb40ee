#pragma once
// The Library of a first start for the benchmarks: compiled-in records and the
// built-in pack, booted once on stores in memory.
#include "core/boot.h"
#include "core/builtin_packs.h"
#include "core/kvstore.h"
#include "core/storage.h"
#include "engine/data/builtin.h"

inline const vm::Library& fullLibrary() {
    static const vm::LibraryPtr lib = [] {
        auto kv = vm::KvStores::inMemory();
        vm::Storage storage(*kv);
        vm::BootHooks hooks;
        hooks.preloadedPack = [](const std::string& id) { return vm::builtinPackText(id); };
        return vm::runBoot(storage, vm::builtinIndex(), hooks);
    }();
    return *lib;
}
