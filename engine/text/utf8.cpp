/*
 * Walks UTF-8 text one code point at a time and builds validation, repair and blank trimming on
 * that walk. decodeUtf8 reads one sequence and reports its length, and the loops over it advance
 * by that length, so they reach the end of damaged input too. Damage shows as the replacement
 * character with length 1, while a real U+FFFD in the text takes three bytes; validation and
 * repair tell the two apart by that length. The trimming functions return views into their
 * argument, whose bytes must outlive them.
 */
#include "engine/text/utf8.h"

namespace vm::text {

char32_t decodeUtf8(std::string_view s, std::size_t pos, std::size_t& len) {
    // Set before any return, so that each failure path reports one byte and the caller moves on.
    len = 1;
    if (pos >= s.size()) return kReplacementChar;
    const auto b0 = static_cast<unsigned char>(s[pos]);
    if (b0 < 0x80) return b0;
    std::size_t need;
    char32_t cp;
    char32_t min;
    // C0 and C1 could only start overlong forms, so the range opens at C2; a stray continuation
    // byte ends in the last branch.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1, cp = b0 & 0x1F, min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2, cp = b0 & 0x0F, min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3, cp = b0 & 0x07, min = 0x10000;
    } else {
        return kReplacementChar;
    }
    // need counts the bytes after the first, so pos + need is the index of the last one.
    if (pos + need >= s.size()) return kReplacementChar;  // truncated
    for (std::size_t i = 1; i <= need; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + i]);
        if ((b & 0xC0) != 0x80) return kReplacementChar;
        // Each continuation byte adds six bits: D0 96 starts as 0x10 and becomes 0x400 | 0x16 =
        // 0x416.
        cp = (cp << 6) | (b & 0x3F);
    }
    // min rejects overlong forms: E0 80 80 would give 0, where three bytes start at 0x800.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacementChar;
    len = need + 1;
    return cp;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacementChar;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

bool isValidUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        if (static_cast<unsigned char>(s[i]) < 0x80) {
            ++i;
            continue;
        }
        std::size_t len;
        if (decodeUtf8(s, i, len) == kReplacementChar && len == 1) return false;
        i += len;
    }
    return true;
}

std::string sanitizeUtf8(std::string_view s) {
    if (isValidUtf8(s)) return std::string(s);
    std::string out;
    // A bad byte becomes three, so the spare 8 covers four of them; more only makes the string
    // grow.
    out.reserve(s.size() + 8);
    for (std::size_t i = 0; i < s.size();) {
        std::size_t len;
        char32_t cp = decodeUtf8(s, i, len);
        if (len == 1 && cp == kReplacementChar)
            appendUtf8(out, kReplacementChar);
        else
            out.append(s.substr(i, len));
        i += len;
    }
    return out;
}

bool isBlank(char32_t cp) {
    switch (cp) {
        case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20:
        case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029:
        case 0x202F: case 0x205F: case 0x3000: case 0xFEFF:
            return true;
        default:
            return cp >= 0x2000 && cp <= 0x200B;
    }
}

std::string_view trimLeft(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t len;
        if (!isBlank(decodeUtf8(s, i, len))) break;
        i += len;
    }
    return s.substr(i);
}

std::string_view trimRight(std::string_view s) {
    std::size_t end = s.size();
    while (end > 0) {
        // step back to the start of the last code point
        std::size_t start = end - 1;
        while (start > 0 && end - start < 4 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
        std::size_t len;
        char32_t cp = decodeUtf8(s, start, len);
        // A damaged tail either ends short of end or decodes to U+FFFD, which is not blank, so
        // trimming stops there.
        if (start + len != end || !isBlank(cp)) break;
        end = start;
    }
    return s.substr(0, end);
}

std::string_view trim(std::string_view s) { return trimRight(trimLeft(s)); }

std::string squeezeBlanks(std::string_view s) {
    s = trim(s);
    std::string out;
    out.reserve(s.size());
    bool inBlank = false;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t len;
        char32_t cp = decodeUtf8(s, i, len);
        if (isBlank(cp)) {
            // The space is held back until a non-blank follows, so a run of blanks writes just
            // one.
            inBlank = true;
        } else {
            if (inBlank) out.push_back(' ');
            inBlank = false;
            out.append(s.substr(i, len));
        }
        i += len;
    }
    return out;
}

std::string joinNonEmpty(const std::vector<std::string>& parts, std::string_view sep) {
    std::string out;
    for (const auto& p : parts) {
        if (p.empty()) continue;
        if (!out.empty()) out += sep;
        out += p;
    }
    return out;
}

}  // namespace vm::text
