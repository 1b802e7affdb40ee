/*
 * Orders and case-maps UTF-8 text by Russian rules through ICU. Comparisons run on a collator
 * owned by the calling thread, so sorting needs no lock. Case mapping takes a byte loop for pure
 * ASCII and goes to ICU otherwise, and the search helpers build on the lower-casing. An ICU error
 * in a comparison or mapping is not reported to the caller: each has a plain fallback result.
 */
#include "engine/text/collate.h"

#include "engine/text/utf8.h"

#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stringpiece.h>

#include <memory>
#include <stdexcept>

namespace vm::text {

namespace {

// ICU collators are not meant for concurrent use: one per thread, cloned from a
// prototype built once.
const icu::Collator& prototypeCollator() {
    // A throw leaves the static uninitialised, so the next call tries to create the collator
    // again.
    static const std::unique_ptr<icu::Collator> proto = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> c(icu::Collator::createInstance(icu::Locale("ru", "RU"), status));
        if (U_FAILURE(status) || !c) throw std::runtime_error("Russian collation is not available");
        return c;
    }();
    return *proto;
}

icu::Collator& threadCollator() {
    thread_local std::unique_ptr<icu::Collator> coll(prototypeCollator().clone());
    return *coll;
}

bool isAscii(std::string_view s) {
    for (char ch : s)
        if (static_cast<unsigned char>(ch) >= 0x80) return false;
    return true;
}

}  // namespace

int compareRu(std::string_view a, std::string_view b) {
    UErrorCode status = U_ZERO_ERROR;
    UCollationResult r = threadCollator().compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                                                      icu::StringPiece(b.data(), static_cast<int32_t>(b.size())),
                                                      status);
    // The fallback is byte order, which still gives sorting a consistent result.
    if (U_FAILURE(status)) return a.compare(b) < 0 ? -1 : a == b ? 0 : 1;
    return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

void sortRu(std::vector<std::string>& texts) {
    sortRuBy(texts, [](const std::string& s) -> std::string_view { return s; });
}

namespace {
template <class Fn>
std::string mapCase(std::string_view s, Fn fn) {
    std::string out;
    out.reserve(s.size());
    icu::StringByteSink<std::string> sink(&out, static_cast<int32_t>(s.size()));
    UErrorCode status = U_ZERO_ERROR;
    std::string clean;
    std::string_view src = s;
    // Repairs malformed input before ICU sees it; src then points into clean, which must outlive
    // the fn call.
    if (!isValidUtf8(s)) {
        clean = sanitizeUtf8(s);
        src = clean;
    }
    fn(icu::StringPiece(src.data(), static_cast<int32_t>(src.size())), sink, status);
    // On failure the text comes back with its case unchanged, though already repaired.
    if (U_FAILURE(status)) return std::string(src);
    return out;
}
}  // namespace

std::string lowerRu(std::string_view s) {
    if (isAscii(s)) {
        std::string out(s);
        for (char& ch : out)
            if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
        return out;
    }
    return mapCase(s, [](icu::StringPiece src, icu::ByteSink& sink, UErrorCode& st) {
        icu::CaseMap::utf8ToLower("ru", 0, src, sink, nullptr, st);
    });
}

std::string upperRu(std::string_view s) {
    if (isAscii(s)) {
        std::string out(s);
        for (char& ch : out)
            if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
        return out;
    }
    return mapCase(s, [](icu::StringPiece src, icu::ByteSink& sink, UErrorCode& st) {
        icu::CaseMap::utf8ToUpper("ru", 0, src, sink, nullptr, st);
    });
}

std::string searchFold(std::string_view s) {
    std::string out = lowerRu(s);
    // Lower-casing has already turned "Ё" into "ё", so one pair is enough. Both letters take two
    // bytes, so the replacement keeps the length.
    static constexpr std::string_view yo = "ё", ye = "е";
    for (std::size_t at = out.find(yo); at != std::string::npos; at = out.find(yo, at + ye.size()))
        out.replace(at, yo.size(), ye);
    return out;
}

// Unlike searchFold this keeps "ё" apart from "е": "еж" is not found in "Ёж".
bool containsLower(std::string_view haystack, std::string_view needle) {
    if (needle.empty()) return true;
    return lowerRu(haystack).find(lowerRu(needle)) != std::string::npos;
}

}  // namespace vm::text
