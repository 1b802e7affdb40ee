/*
 * Picks the data folder from the environment; an empty variable counts as unset, and the last
 * fallback is relative to the working directory.
 */
#include "core/paths.h"

#include <cstdlib>

namespace vm {

std::string defaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/Velmora";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/Velmora";
    return ".velmora-data";
}

}  // namespace vm
