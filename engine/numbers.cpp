#include "engine/numbers.h"

#include "engine/text/utf8.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace vm {
namespace {

// The text in plain ASCII form: blanks trimmed (as everywhere in the engine), the typographic minus as "-", the
// decimal comma as a point. Returns false for a character no number has.
std::string normalised(std::string_view raw) {
    const std::string_view text = text::trim(raw);
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 3, "\xE2\x88\x92") == 0) {  // U+2212
            out += '-';
            i += 2;
        } else if (text[i] == ',') {
            out += '.';
        } else {
            out += text[i];
        }
    }
    return out;
}

bool digit(char c) { return c >= '0' && c <= '9'; }

// How far the number grammar matches from the start of `s`; `complete` says
// whether what matched is a whole number (a prefix may stop in the middle).
std::size_t scan(const std::string& s, bool& complete) {
    std::size_t i = 0;
    complete = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < s.size() && digit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && digit(s[i])) ++i, ++digits;
    }
    if (digits == 0) return i;
    complete = true;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        const std::size_t mark = i;
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t exp = 0;
        while (i < s.size() && digit(s[i])) ++i, ++exp;
        complete = exp > 0;
        if (!complete && i < s.size()) return mark;
    }
    return i;
}

}  // namespace

std::optional<double> readTypedNumber(std::string_view text) {
    const std::string s = normalised(text);
    bool complete = false;
    if (s.empty() || scan(s, complete) != s.size() || !complete) return std::nullopt;
    const double v = std::strtod(s.c_str(), nullptr);
    if (std::isnan(v)) return std::nullopt;
    return v;  // may be ±inf for a hundred-digit exponent: held within bounds by the caller
}

std::optional<long long> readTypedWhole(std::string_view text, long long lo, long long hi) {
    const auto v = readTypedNumber(text);
    if (!v) return std::nullopt;
    const double f = std::floor(*v);
    if (f <= static_cast<double>(lo)) return lo;
    if (f >= static_cast<double>(hi)) return hi;
    return static_cast<long long>(f);
}

bool typedNumberPrefix(std::string_view text) {
    const std::string s = normalised(text);
    bool complete = false;
    return scan(s, complete) == s.size();
}

}  // namespace vm
