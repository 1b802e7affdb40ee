/*
 * Turns JSON text into a Json value in two stages: a strict recursive-descent pass over the text,
 * then nlohmann's parser for whatever that pass declines. The pass moves one cursor forward,
 * shared by its parsing methods, and a refusal at any depth ends the whole attempt, so a
 * half-built value is not returned. A NUL check and a bracket count stand between the two stages
 * and can discard the document before the second parser sees it.
 */
#include "core/json_reader.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>

namespace vm {
namespace {

// Recursive descent over the whole text. Every function returns false when the
// text is outside what this reader takes; readJson then asks nlohmann's parser,
// which decides both what is valid and what the rarer forms mean.
class Reader {
public:
    // Holds pointers into the caller's text, not a copy, so that text must stay alive while the
    // Reader is used.
    explicit Reader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    bool document(Json& out) {
        skipSpace();
        if (!value(out, 0)) return false;
        skipSpace();
        // Text left over after one value is a refusal: for `{} x` the cursor stops at x.
        return p_ == end_;
    }

private:
    // Deeper documents are refused by readJson.
    static constexpr int kMaxDepth = kMaxJsonDepth;

    void skipSpace() {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }

    bool literal(std::string_view word) {
        // The length test comes first so the comparison stays inside the text: `tru` at the end
        // has 3 bytes for a 4-byte word.
        if (static_cast<std::size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word) return false;
        p_ += word.size();
        return true;
    }

    // Chooses the form from the first byte. `depth` is the number of containers already open, so
    // arrays and objects get one more and plain values need no check.
    bool value(Json& out, int depth) {
        if (p_ == end_) return false;
        switch (*p_) {
            case '{': return object(out, depth + 1);
            case '[': return array(out, depth + 1);
            case '"': {
                std::string s;
                if (!string(s)) return false;
                out = std::move(s);
                return true;
            }
            case 't': out = true; return literal("true");
            case 'f': out = false; return literal("false");
            case 'n': out = nullptr; return literal("null");
            default: return number(out);
        }
    }

    bool object(Json& out, int depth) {
        // The outermost container arrives with depth 1, so 64 levels pass and the 65th is refused;
        // this also bounds the recursion.
        if (depth > kMaxDepth) return false;
        ++p_;  // {
        out = Json::object();
        skipSpace();
        if (p_ != end_ && *p_ == '}') {
            ++p_;
            return true;
        }
        std::string key;
        for (;;) {
            skipSpace();
            // A comma leads back here, so `{"a":1,}` meets the brace where a quote is required and
            // is refused.
            if (p_ == end_ || *p_ != '"' || !string(key)) return false;
            skipSpace();
            if (p_ == end_ || *p_ != ':') return false;
            ++p_;
            skipSpace();
            // As nlohmann's parser does: a repeated key keeps its first place and
            // takes the last value.
            if (!value(out[key], depth)) return false;
            skipSpace();
            if (p_ == end_) return false;
            if (*p_ == ',') {
                ++p_;
                continue;
            }
            if (*p_ != '}') return false;
            ++p_;
            return true;
        }
    }

    bool array(Json& out, int depth) {
        if (depth > kMaxDepth) return false;
        ++p_;  // [
        out = Json::array();
        skipSpace();
        if (p_ != end_ && *p_ == ']') {
            ++p_;
            return true;
        }
        for (;;) {
            skipSpace();
            Json item;
            // After a trailing comma, as in `[1,]`, value() passes the bracket to number(), which
            // refuses it.
            if (!value(item, depth)) return false;
            out.push_back(std::move(item));
            skipSpace();
            if (p_ == end_) return false;
            if (*p_ == ',') {
                ++p_;
                continue;
            }
            if (*p_ != ']') return false;
            ++p_;
            return true;
        }
    }

    static bool continuation(const char* q, const char* end) {
        return q < end && (static_cast<unsigned char>(*q) & 0xC0) == 0x80;
    }

    // Length of the well-formed UTF-8 sequence at q (RFC 3629, as nlohmann checks
    // it), or 0.
    static int sequence(const char* q, const char* end) {
        const auto b0 = static_cast<unsigned char>(*q);
        auto in = [&](int i, unsigned lo, unsigned hi) {
            if (q + i >= end) return false;
            const auto b = static_cast<unsigned char>(q[i]);
            return b >= lo && b <= hi;
        };
        if (b0 >= 0xC2 && b0 <= 0xDF) return continuation(q + 1, end) ? 2 : 0;
        // A second byte below 0xA0 would be an overlong form of a code point under U+0800.
        if (b0 == 0xE0) return in(1, 0xA0, 0xBF) && continuation(q + 2, end) ? 3 : 0;
        if ((b0 >= 0xE1 && b0 <= 0xEC) || b0 == 0xEE || b0 == 0xEF)
            return continuation(q + 1, end) && continuation(q + 2, end) ? 3 : 0;
        // A second byte of 0xA0 or more would encode the surrogates U+D800 to U+DFFF, which UTF-8
        // excludes.
        if (b0 == 0xED) return in(1, 0x80, 0x9F) && continuation(q + 2, end) ? 3 : 0;
        if (b0 == 0xF0) return in(1, 0x90, 0xBF) && continuation(q + 2, end) && continuation(q + 3, end) ? 4 : 0;
        if (b0 >= 0xF1 && b0 <= 0xF3)
            return continuation(q + 1, end) && continuation(q + 2, end) && continuation(q + 3, end) ? 4 : 0;
        // A second byte above 0x8F would go past U+10FFFF, the last code point.
        if (b0 == 0xF4) return in(1, 0x80, 0x8F) && continuation(q + 2, end) && continuation(q + 3, end) ? 4 : 0;
        return 0;
    }

    // A string at p_ (on its opening quote). \u escapes are left to nlohmann.
    bool string(std::string& out) {
        ++p_;  // "
        out.clear();
        const char* run = p_;  // start of the bytes not yet copied
        while (p_ != end_) {
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                // Plain bytes are copied a run at a time. In `a\nb` the first run gives a, the
                // escape adds a line break, and this append adds b.
                out.append(run, p_);
                ++p_;
                return true;
            }
            if (c < 0x20) return false;
            if (c < 0x80) {
                if (c == '\\') {
                    out.append(run, p_);
                    if (++p_ == end_) return false;
                    switch (*p_) {
                        case '"': out += '"'; break;
                        case '\\': out += '\\'; break;
                        case '/': out += '/'; break;
                        case 'b': out += '\b'; break;
                        case 'f': out += '\f'; break;
                        case 'n': out += '\n'; break;
                        case 'r': out += '\r'; break;
                        case 't': out += '\t'; break;
                        default: return false;  // \u and invalid escapes
                    }
                    run = ++p_;
                    continue;
                }
                ++p_;
                continue;
            }
            // A valid sequence stays in the current run and is copied unchanged.
            const int n = sequence(p_, end_);
            if (n == 0) return false;
            p_ += n;
        }
        return false;
    }

    // Numbers as nlohmann reads them: an integer without a minus sign is unsigned,
    // with one signed, anything with a fraction or exponent a double (correctly
    // rounded, as strtod). Integers that do not fit and doubles out of range are
    // left to nlohmann.
    bool number(Json& out) {
        // The grammar is walked by hand first, because from_chars would also take forms JSON
        // forbids, such as `1.`.
        const char* start = p_;
        const char* q = p_;
        const bool negative = q != end_ && *q == '-';
        if (negative) ++q;
        if (q == end_ || *q < '0' || *q > '9') return false;
        // A leading zero ends the integer part: `01` stops before the 1, and the caller refuses
        // the leftover digit.
        if (*q == '0') {
            ++q;
        } else {
            while (q != end_ && *q >= '0' && *q <= '9') ++q;
        }
        const char* intEnd = q;
        bool isFloat = false;
        if (q != end_ && *q == '.') {
            isFloat = true;
            ++q;
            if (q == end_ || *q < '0' || *q > '9') return false;
            while (q != end_ && *q >= '0' && *q <= '9') ++q;
        }
        if (q != end_ && (*q == 'e' || *q == 'E')) {
            isFloat = true;
            ++q;
            if (q != end_ && (*q == '+' || *q == '-')) ++q;
            if (q == end_ || *q < '0' || *q > '9') return false;
            while (q != end_ && *q >= '0' && *q <= '9') ++q;
        }
        p_ = q;
        if (isFloat) {
            double d = 0;
            auto [ptr, ec] = std::from_chars(start, q, d, std::chars_format::general);
            // `1e999` has valid grammar but does not fit a double, so it fails here.
            if (ec != std::errc() || ptr != q) return false;
            out = d;
            return true;
        }
        const char* digits = negative ? start + 1 : start;
        std::uint64_t u = 0;
        auto [ptr, ec] = std::from_chars(digits, intEnd, u);
        if (ec != std::errc() || ptr != intEnd) return false;
        if (!negative) {
            out = static_cast<Json::number_unsigned_t>(u);
            return true;
        }
        // The smallest 64-bit integer has magnitude 2^63, one more than the largest positive
        // value. Negating that as a signed number would overflow, so it is picked directly; a
        // larger magnitude is refused.
        constexpr auto kMinMagnitude = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1;
        if (u > kMinMagnitude) return false;
        out = u == kMinMagnitude ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(u);
        return true;
    }

    const char* p_;
    const char* end_;
};

}  // namespace

std::size_t jsonDepthOverflow(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        switch (c) {
            case '"': inString = true; break;
            case '[':
            case '{':
                if (++depth > kMaxJsonDepth) return i;
                break;
            case ']':
            case '}':
                // Stray closing brackets stop at zero; otherwise `]]` at the front would let two
                // extra levels through uncounted.
                if (depth > 0) --depth;
                break;
            default: break;
        }
    }
    return std::string_view::npos;
}

Json readJson(std::string_view text) {
    Json out;
    if (Reader(text).document(out)) return out;
    // A refused attempt may leave part of a value in `out`, so it is not used from here on.
    if (text.find('\0') != std::string_view::npos || jsonDepthOverflow(text) != std::string_view::npos)
        return Json(Json::value_t::discarded);
    // Without exceptions, invalid text comes back as a discarded value, which callers have to test
    // for.
    return Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
}

}  // namespace vm
