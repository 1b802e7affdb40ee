// Fuzzes the link scanner: names taken from the input (any bytes, pattern
// characters included) and the built-in Library, a text linked against both,
// backlinks and the duplicate search. Input: NAME \0 NAME \0 ... \0 TEXT; bytes
// 0xF5..0xFF stand for Russian words and their inflected forms.
#include "core/library.h"
#include "engine/data/builtin.h"
#include "engine/links.h"
#include "engine/text/utf8.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The expanded input is cut into names and a text, and each name becomes a template in a small
// Library whose link index is then built. The text is linked against that index, with and without
// an excluded id, and against the built-in one, and checkSegments verifies each result. Backlinks
// and the duplicate search run last, on the same templates.
void check(bool ok) {
    if (!ok) std::abort();
}

constexpr std::array<const char*, 22> kWords = {
    "Огненный шар", "огненного шара", "Огненным  шаром", "Щит", "щит", ". ", "\n", "Ослеплённый", "ослеплённой",
    "Мистический заряд", "мистического\u00A0заряда", "Кольцо", "Кольцо-хранитель", "«", "»", " ", "Яд", "(.*)",
    "[огня]", "Волк", "волки", "• "};

std::string expand(std::string_view raw) {
    std::string out;
    for (unsigned char ch : raw) {
        if (ch >= 0xF5) {
            // Each marker byte owns two neighbouring words, and the parity of the last output byte
            // picks one. 0xF6 gives slot 2 at the start and slot 3 after 'a' (97). 0xFF reaches 21
            // at most, the last of the 22 words.
            std::size_t slot = (ch - 0xF5u) * 2 + (out.empty() ? 0 : static_cast<unsigned char>(out.back()) % 2);
            out += kWords[slot % kWords.size()];
        } else {
            out.push_back(static_cast<char>(ch));
        }
    }
    return out;
}

void checkSegments(const std::vector<vm::TextSegment>& segs, const std::string& text, const vm::Library& lib,
                   std::string_view excluded) {
    check(!segs.empty());
    std::string joined;
    for (std::size_t i = 0; i < segs.size(); ++i) {
        const auto& s = segs[i];
        joined += s.str;
        // An empty stretch is tolerated only as the sole segment, which is what an empty text
        // yields.
        if (segs.size() > 1) check(!s.str.empty());
        if (i > 0) check(s.isRef || segs[i - 1].isRef);  // no two plain stretches in a row
        if (s.isRef) {
            check(lib.get(s.kind, s.id) != nullptr);
            check(excluded.empty() || s.id != excluded);
        }
    }
    // Linking may only cut the text, never alter it. The comparison uses the sanitized form
    // because the input can hold invalid UTF-8.
    check(joined == vm::text::sanitizeUtf8(text));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const vm::Library& builtin = vm::builtinIndex();
    static const vm::LinkIndex builtinLinks = vm::buildLinkIndex(builtin);

    std::string input = expand(std::string_view(reinterpret_cast<const char*>(data), size));
    std::vector<std::string> parts;
    std::size_t start = 0;
    // At most 8 names are taken; later NUL bytes stay in the text, and an input without one is all
    // text.
    while (parts.size() < 8) {
        std::size_t nul = input.find('\0', start);
        if (nul == std::string::npos) break;
        parts.push_back(input.substr(start, nul - start));
        start = nul + 1;
    }
    std::string text = input.substr(start);

    vm::Library lib;
    std::vector<vm::TemplatePtr> items;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        vm::TemplateKind kind = vm::kLinkKindOrder[i % vm::kLinkKindOrder.size()];
        vm::Json rec{{"id", "t" + std::to_string(i)}, {"name", vm::text::sanitizeUtf8(parts[i])}, {"text", text}};
        // Only odd records get a source, which the duplicate check below requires of whatever is
        // dropped.
        if (i % 2) rec["source"] = "хоумбрю";
        auto t = vm::makeTemplate(kind, rec);
        lib.of(kind).put(t);
        // The twin has equal content but is a separate object left out of lib, so the duplicate
        // search has pairs to find.
        auto same = vm::makeTemplate(kind, rec);
        check(vm::sameContent(*t, *same));
        items.push_back(t);
        items.push_back(same);
        (void)vm::wordStem(parts[i]);
        (void)vm::nameMatcher(parts[i]);
    }
    vm::LinkIndex index = vm::buildLinkIndex(lib);

    checkSegments(vm::linkText(text, index), text, lib, {});
    // "t0" is the first name's id; with no names it matches no record in lib.
    checkSegments(vm::linkText(text, index, "t0"), text, lib, "t0");
    checkSegments(vm::linkText(text, builtinLinks), text, builtin, {});

    check(vm::findBacklinks("t0", lib, index, 3).size() <= 3);
    for (const auto& g : vm::findDuplicates(items)) {
        check(g.keep && !g.drop.empty());
        for (const auto& d : g.drop) check(d != g.keep && !d->source.empty());
    }
    return 0;
}
