#pragma once
// Files compiled into the binary (see cmake/Embed.cmake).
#include <optional>
#include <span>
#include <string_view>

namespace vm::embedded {

struct File {
    std::string_view path;  // relative to the folder it was embedded from
    std::string_view data;
};

// Built-in content packs (packs/*.json.br: Brotli-compressed pack files).
std::span<const File> packs();

std::optional<std::string_view> find(std::span<const File> files, std::string_view path);

}  // namespace vm::embedded
