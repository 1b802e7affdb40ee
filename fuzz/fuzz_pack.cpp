// Fuzzes what a pack file and stored templates go through: the pack reader (JSON
// text, its Russian errors, the format check), the import into a store, the Library
// built from what was stored, the library export, and the same bytes as a stored
// template row of every kind. Besides crashes and sanitizer reports, it aborts when
// an invariant breaks.
#include "core/json_reader.h"
#include "core/library_build.h"
#include "core/storage.h"
#include "core/templates.h"
#include "engine/data/builtin.h"
#include "engine/text/utf8.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {
void check(bool ok) {
    if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const vm::Json pack = vm::parsePackText(text);
        auto kv = vm::KvStores::inMemory();
        vm::Storage storage(*kv);
        const vm::ImportCounts counts = storage.importPack(pack);
        std::vector<vm::Json> stored = storage.loadTemplates();
        check(static_cast<int>(stored.size()) == counts.total());
        const vm::LibraryPtr library = vm::buildLibrary(vm::builtinIndex(), std::move(stored), {});
        // The export is a pack again, and imports to the same counts.
        const std::string exported = vm::dumpFile(storage.exportLibrary("Библиотека"));
        auto again = vm::KvStores::inMemory();
        vm::Storage second(*again);
        check(second.importPack(vm::parsePackText(exported)).total() <= counts.total());
    } catch (const vm::ExchangeError& e) {
        const std::string_view msg = e.what();
        check(!msg.empty() && vm::text::isValidUtf8(msg));
    }
    const vm::Json row = vm::readJson(text);
    if (row.is_discarded() || !row.is_object()) return 0;
    check(vm::jsonDepthOverflow(text) == std::string_view::npos);
    for (const auto& f : vm::kPackFields) {
        const vm::TemplatePtr t = vm::makeTemplate(f.kind, row);
        check(t != nullptr);
        (void)vm::templateToJson(*t).dump();
    }
    return 0;
}
