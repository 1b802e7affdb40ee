/*
 * Text helpers for the import readers: cleaning a paste, cutting it into lines or lists, and
 * measuring, slugging and capitalising strings. Pasted text passes through prepareText first,
 * which repairs the encoding, unifies line ends and replaces stray Latin letters. Strings are
 * UTF-8 throughout, so functions that deal in letters decode one code point at a time, while those
 * that look for ASCII separators work on bytes. No state is kept between calls.
 */
#include "engine/import/text_util.h"

#include "engine/text/collate.h"
#include "engine/text/utf8.h"

#include <unicode/uchar.h>

namespace vm::imp {

namespace {

// Latin letters that OCR and careless typing put into Cyrillic words.
char32_t cyrillicTwin(char32_t cp) {
    switch (cp) {
        case U'A': return U'А';
        case U'a': return U'а';
        case U'B': return U'В';
        case U'C': return U'С';
        case U'c': return U'с';
        case U'E': return U'Е';
        case U'e': return U'е';
        case U'H': return U'Н';
        case U'K': return U'К';
        case U'k': return U'к';
        case U'M': return U'М';
        case U'O': return U'О';
        case U'o': return U'о';
        case U'P': return U'Р';
        case U'p': return U'р';
        case U'T': return U'Т';
        case U'X': return U'Х';
        case U'x': return U'х';
        case U'y': return U'у';
        case U'Y': return U'У';
        // Zero means there is no twin, and the caller then copies the letter as it is.
        default: return 0;
    }
}

// The whole Cyrillic block, wider than the Russian alphabet that isRussianLetter accepts.
bool isCyrillic(char32_t cp) { return cp >= 0x400 && cp <= 0x4FF; }

}  // namespace

// Ё and ё lie outside the contiguous range А to я and need their own tests.
bool isRussianLetter(char32_t cp) { return (cp >= 0x410 && cp <= 0x44F) || cp == 0x401 || cp == 0x451; }
bool isLatinLetter(char32_t cp) { return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z'); }
bool isUpper(char32_t cp) { return u_isupper(static_cast<UChar32>(cp)); }
bool isLower(char32_t cp) { return u_islower(static_cast<UChar32>(cp)); }
char32_t toUpper(char32_t cp) { return static_cast<char32_t>(u_toupper(static_cast<UChar32>(cp))); }

// Both "\r\n" and a lone "\r" become one "\n", so "a\r\n\r\nb" keeps its single blank line.
std::string normalizeNewlines(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out.push_back('\n');
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// Changes only words that mix both alphabets: "Cкорость" with a Latin C becomes fully Cyrillic,
// while "Fireball" stays as it is. Without this, patterns written in Cyrillic would miss the mixed
// word.
std::string foldLookalikes(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 16);
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t len;
        char32_t cp = text::decodeUtf8(text, i, len);
        if (!u_isalpha(static_cast<UChar32>(cp))) {
            out.append(text.substr(i, len));
            i += len;
            continue;
        }
        // A word: a run of letters.
        std::size_t start = i;
        bool cyr = false, lat = false;
        while (i < text.size()) {
            char32_t c = text::decodeUtf8(text, i, len);
            if (!u_isalpha(static_cast<UChar32>(c))) break;
            cyr = cyr || isCyrillic(c);
            lat = lat || isLatinLetter(c);
            i += len;
        }
        std::string_view word = text.substr(start, i - start);
        if (!(cyr && lat)) {
            out.append(word);
            continue;
        }
        // Latin letters without a twin stay, so a mixed word may remain mixed.
        for (std::size_t j = 0; j < word.size();) {
            char32_t c = text::decodeUtf8(word, j, len);
            char32_t twin = cyrillicTwin(c);
            if (twin)
                text::appendUtf8(out, twin);
            else
                out.append(word.substr(j, len));
            j += len;
        }
    }
    return out;
}

// Sanitising comes first because folding decodes the text code point by code point.
std::string prepareText(std::string_view text) {
    return foldLookalikes(normalizeNewlines(text::sanitizeUtf8(text)));
}

// Gives at least one element, even for empty text, and a final newline yields a last empty line:
// "a\n" becomes "a" and "". Callers can therefore rebuild byte offsets by adding one per line.
std::vector<std::string> rawLines(std::string_view text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        std::size_t nl = text.find('\n', start);
        if (nl == std::string_view::npos) {
            out.emplace_back(text.substr(start));
            break;
        }
        out.emplace_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    return out;
}

std::string join(const std::vector<std::string>& parts, std::string_view sep) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out.append(sep);
        out.append(parts[i]);
    }
    return out;
}

std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }

// Counts code points, not bytes: "Эльф" is 4, though it takes 8 bytes.
std::size_t charCount(std::string_view s) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t len;
        text::decodeUtf8(s, i, len);
        i += len;
        ++n;
    }
    return n;
}

// Reads leading digits and stops at the first other character, so "30 футов" gives 30 and an empty
// string gives 0.
int toInt(std::string_view digits) {
    long long v = 0;
    for (char ch : digits) {
        if (ch < '0' || ch > '9') break;
        v = v * 10 + (ch - '0');
        // Checked after each digit, so a long run of digits is capped at a million before it can
        // overflow.
        if (v > 1'000'000) return 1'000'000;
    }
    return static_cast<int>(v);
}

// Each run of other characters becomes one hyphen, at the ends as well: "Тёмное зрение!" gives
// "тёмное-зрение-".
std::string slugify(std::string_view name) {
    std::string lower = text::lowerRu(name);
    std::string out;
    bool inRun = false;
    for (std::size_t i = 0; i < lower.size();) {
        std::size_t len;
        char32_t cp = text::decodeUtf8(lower, i, len);
        bool keep = isRussianLetter(cp) || isLatinLetter(cp) || (cp >= '0' && cp <= '9');
        if (keep) {
            out.append(lower, i, len);
            inRun = false;
        } else if (!inRun) {
            out.push_back('-');
            inRun = true;
        }
        i += len;
    }
    return out;
}

std::vector<std::string> splitList(std::string_view text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    // The end of the text acts as one more separator, so the last piece needs no separate step;
    // blank pieces from doubled commas are dropped.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == ',' || text[i] == ';') {
            std::string piece = trimmed(text.substr(start, i - start));
            if (!piece.empty()) out.push_back(std::move(piece));
            start = i + 1;
        }
    }
    return out;
}

// Decodes the first letter because a Cyrillic one takes two bytes; the rest is copied unchanged,
// so "малый" gives "Малый".
std::string capitalizeFirst(std::string_view s) {
    if (s.empty()) return {};
    std::size_t len;
    char32_t cp = text::decodeUtf8(s, 0, len);
    std::string out;
    text::appendUtf8(out, toUpper(cp));
    out.append(s.substr(len));
    return out;
}

// A word is a run of non-blank characters, so a dash standing alone counts as one.
std::size_t wordCount(std::string_view s) {
    std::size_t n = 0;
    bool inWord = false;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t len;
        char32_t cp = text::decodeUtf8(s, i, len);
        bool blank = text::isBlank(cp);
        if (!blank && !inWord) ++n;
        inWord = !blank;
        i += len;
    }
    return n;
}

Json stringList(const std::vector<std::string>& v) {
    // Starting from an explicit array makes an empty list come out as [].
    Json a = Json::array();
    for (const auto& s : v) a.push_back(s);
    return a;
}

}  // namespace vm::imp
