/*
 * Settles at compile time, by which headers exist, what the boot is given. Without the built-in
 * data header the index is an empty one; without the packs header preloadedPack keeps its default.
 * The background migration is set either way.
 */
#include "cli/environment.h"
#include "engine/import/readers.h"

#if __has_include("engine/data/builtin.h")
#include "engine/data/builtin.h"
#define VELMORA_HAVE_BUILTIN 1
#endif
#if __has_include("core/builtin_packs.h")
#include "core/builtin_packs.h"
#define VELMORA_HAVE_PACKS 1
#endif

namespace vm::cli {

const BuiltinIndex& builtin() {
#ifdef VELMORA_HAVE_BUILTIN
    return vm::builtinIndex();
#else
    static const BuiltinIndex empty;
    return empty;
#endif
}

BootHooks bootHooks() {
    BootHooks h;
    h.migrateBackgrounds = [](Storage& storage) { return vm::migrateBackgrounds(storage); };
#ifdef VELMORA_HAVE_PACKS
    h.preloadedPack = [](const std::string& id) { return vm::builtinPackText(id); };
#endif
    return h;
}

}  // namespace vm::cli
