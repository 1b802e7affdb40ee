/*
 * Exposes the packs compiled into the program as a span over data it does not own, and finds files
 * by exact path, first match winning.
 */
#include "core/embedded.h"

#include <cstddef>

const vm::embedded::File* velmora_embedded_packs(std::size_t& count);

namespace vm::embedded {

std::span<const File> packs() {
    std::size_t n = 0;
    const File* f = velmora_embedded_packs(n);
    return {f, n};
}

std::optional<std::string_view> find(std::span<const File> files, std::string_view path) {
    for (const auto& f : files)
        if (f.path == path) return f.data;
    return std::nullopt;
}

}  // namespace vm::embedded
