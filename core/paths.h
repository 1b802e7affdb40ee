#pragma once
#include <string>

namespace vm {
// The program's data folder: $XDG_DATA_HOME/Velmora, else ~/.local/share/Velmora
// (the same place the desktop program's AppDataLocation resolves to).
std::string defaultDataDir();
}  // namespace vm
