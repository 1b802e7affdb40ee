#pragma once
// What the program and the command-line tool give the boot: the embedded built-in
// pack and the tidy-up of stored backgrounds.
#include "core/boot.h"

namespace vm {
BootHooks builtinBootHooks();
}  // namespace vm
