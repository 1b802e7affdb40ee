// Fuzzes the clean-up of outside text: saved web pages (the HTML parser and the walk
// over its tree), recognised screenshots and the bulk cutting and reading of a page.
// Besides crashes and sanitizer reports, it aborts when an invariant breaks.
#include "core/library.h"
#include "engine/import/bulk.h"
#include "engine/import/page_text.h"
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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 64 * 1024) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    const std::string plain = vm::htmlToText(input);
    check(vm::text::isValidUtf8(plain));
    check(plain.find("\n\n\n") == std::string::npos);

    const std::string cleaned = vm::cleanOcrText(input);
    check(vm::text::isValidUtf8(cleaned));
    check(cleaned.find("\xC2\xAD") == std::string::npos);
    check(vm::cleanOcrText(cleaned) == cleaned);

    (void)vm::looksLikeHtml(input);
    static const vm::Library empty;
    const std::size_t kindIndex = size % vm::bulkKinds().size();
    const auto result = vm::bulkParse(vm::bulkKinds()[kindIndex].kind, input, empty);
    for (const auto& card : result.cards) check(!card.same || !card.dup);
    return 0;
}
