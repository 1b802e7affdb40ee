#pragma once
// What the command-line tool gives the boot: the built-in index, the embedded
// packs and the background tidy-up.
#include "core/appstate.h"

namespace vm::cli {

const BuiltinIndex& builtin();
BootHooks bootHooks();

}  // namespace vm::cli
