/*
 * Fills the boot's hooks with two lambdas that forward to the background migration and the
 * built-in pack lookup.
 */
#include "engine/boot.h"

#include "core/builtin_packs.h"
#include "engine/import/readers.h"

namespace vm {

BootHooks builtinBootHooks() {
    BootHooks h;
    h.migrateBackgrounds = [](Storage& storage) { return migrateBackgrounds(storage); };
    h.preloadedPack = [](const std::string& id) { return builtinPackText(id); };
    return h;
}

}  // namespace vm
