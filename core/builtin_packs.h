#pragma once
// Built-in content packs compiled into the program (Brotli-compressed pack files,
// see core/embedded.h). The boot installs them from here instead of reading files.
#include <optional>
#include <string>
#include <string_view>

namespace vm {

// The JSON text of the embedded pack with that id ("srd-5e"), decompressed;
// nullopt when no such pack is embedded or its data does not decompress.
std::optional<std::string> builtinPackText(std::string_view packId);

// One whole Brotli stream decompressed; nullopt for damaged, cut or padded data.
std::optional<std::string> brotliDecompress(std::string_view data);

}  // namespace vm
