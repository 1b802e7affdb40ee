/*
 * Finds an embedded pack by id and unpacks its Brotli data into text. builtinPackText adds
 * ".json.br" to the id, looks the name up among the embedded packs and passes the bytes to
 * brotliDecompress, which works in memory.
 */
#include "core/builtin_packs.h"

#include "core/embedded.h"

#include <brotli/decode.h>

#include <memory>

namespace vm {

std::optional<std::string> brotliDecompress(std::string_view data) {
    // The deleter frees the decoder on every return path.
    std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> state(
        BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
    if (!state) return std::nullopt;
    std::string out;
    const auto* next_in = reinterpret_cast<const uint8_t*>(data.data());
    size_t avail_in = data.size();
    char buffer[1 << 16];
    for (;;) {
        auto* next_out = reinterpret_cast<uint8_t*>(buffer);
        size_t avail_out = sizeof buffer;
        BrotliDecoderResult r = BrotliDecoderDecompressStream(state.get(), &avail_in, &next_in,
                                                              &avail_out, &next_out, nullptr);
        // avail_out is the unused part of the buffer, so the difference is what this round
        // produced. The decoder moves next_in and avail_in itself, so the next round resumes where
        // this one stopped.
        out.append(buffer, sizeof buffer - avail_out);
        if (r == BROTLI_DECODER_RESULT_SUCCESS) {
            // Trailing bytes after the stream mean the data is not what was embedded.
            if (avail_in != 0) return std::nullopt;
            return out;
        }
        if (r == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) continue;
        // An error, or input that ends before the stream does.
        return std::nullopt;
    }
}

std::optional<std::string> builtinPackText(std::string_view packId) {
    if (packId.empty()) return std::nullopt;
    std::string path = std::string(packId) + ".json.br";
    auto data = embedded::find(embedded::packs(), path);
    if (!data) return std::nullopt;
    return brotliDecompress(*data);
}

}  // namespace vm
