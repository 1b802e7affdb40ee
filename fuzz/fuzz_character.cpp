// Fuzzes what a character file and a stored hero go through: the file reader (JSON
// text, its Russian errors, the format check), the reader of stored rows, the hero's
// Sheet, attacks and defenses against the built-in Library, and writing the hero
// back. Besides crashes and sanitizer reports, it aborts when an invariant breaks.
#include "core/json_reader.h"
#include "core/library_build.h"
#include "core/storage.h"
#include "engine/data/builtin.h"
#include "engine/sheet.h"
#include "engine/text/utf8.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {
void check(bool ok) {
    if (!ok) std::abort();
}

void exercise(const vm::Character& c) {
    static const vm::LibraryPtr library = vm::buildLibrary(vm::builtinIndex(), {}, {});
    try {
        const vm::Sheet sheet = vm::computeSheet(c, *library);
        (void)vm::computeAttacks(c, sheet, *library);
        (void)vm::computeDefenses(c, *library);
    } catch (const std::exception& e) {
        check(vm::text::isValidUtf8(e.what()));
    }
    // What is written reads back as itself.
    const vm::Json out = vm::characterToJson(c);
    const std::string text = vm::dumpFile(vm::wrapCharacterFile(c));
    check(vm::characterToJson(vm::readCharacterFileText(text)) == out);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        exercise(vm::readCharacterFileText(text));
    } catch (const vm::ExchangeError& e) {
        const std::string_view msg = e.what();
        check(!msg.empty() && vm::text::isValidUtf8(msg));
    }
    // The same bytes as a row of the heroes' store.
    const vm::Json row = vm::readJson(text);
    if (row.is_discarded()) return 0;
    check(vm::jsonDepthOverflow(text) == std::string_view::npos);
    if (row.is_object()) exercise(vm::characterFromJson(row));
    return 0;
}
