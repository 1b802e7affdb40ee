/*
 * Parses dice expressions and rolls them with a caller's random source or a per-thread default.
 * Text goes through normalizeRollText and parseRollExpression, which yields dice terms and one
 * flat sum, and rollFormula then rolls every term through rollDie. rollD20 skips the parser but
 * uses rollDie too, so all numbers come from draw. With a seeded source the order of rolls
 * matters, since each draw advances its state.
 */
#include "engine/dice.h"

#include "engine/formula.h"
#include "engine/text/utf8.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>

namespace vm {

namespace {

double draw(const RandomSource& random) {
    // An empty source falls back to a generator seeded once per thread, which needs no locking.
    if (random) return random();
    thread_local std::mt19937_64 engine{std::random_device{}()};
    return std::uniform_real_distribution<double>(0.0, 1.0)(engine);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The text with whitespace removed, Cyrillic к/К/д/Д and Latin k/K as "d", and the
// typographic minus as "-".
std::string normalizeRollText(std::string_view s) {
    // Blanks vanish instead of separating, so "2 д 6" becomes "2d6" and "1 2" becomes "12". A
    // Latin D is kept as it is, and the parser accepts both cases.
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const char c = s[i];
        if (static_cast<unsigned char>(c) < 0x80) {
            if (c == 'k' || c == 'K') {
                out.push_back('d');
            } else if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f') {
                out.push_back(c);
            }
            ++i;
            continue;
        }
        std::size_t len;
        char32_t cp = text::decodeUtf8(s, i, len);
        if (cp == U'к' || cp == U'К' || cp == U'д' || cp == U'Д')
            out.push_back('d');
        else if (cp == U'−')
            out.push_back('-');
        else if (!text::isBlank(cp))
            out.append(s.substr(i, len));
        i += len;
    }
    return out;
}

}  // namespace

RandomSource seededRandomSource(std::uint64_t seed) {
    // splitmix64: tiny, fast and identical on every platform
    return [state = seed]() mutable {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        z ^= z >> 31;
        // The top 53 bits scaled by 2^-53 give a value from 0 up to but not including 1, the range
        // rollDie expects.
        return static_cast<double>(z >> 11) * 0x1.0p-53;
    };
}

// "2d6+3-1d4" gives the dice terms {2, 6} and {-1, 4} and a flat 3: a subtracted term carries its
// sign in the count.
RollExpression parseRollExpression(std::string_view text) {
    const std::string s = normalizeRollText(text);
    RollExpression out;
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t p = i;
        int sign = 1;
        if (s[p] == '+' || s[p] == '-') {
            sign = s[p] == '-' ? -1 : 1;
            ++p;
        }
        // a dice term: [sign][count]d<sides>
        std::size_t q = p;
        // q runs ahead over the count while p stays at its first digit, so the flat branch can
        // read the same digits again under its own limit.
        bool haveCount = q < s.size() && isDigit(s[q]);
        int count = haveCount ? readDigits(s, q, kMaxDiceCount) : 1;
        // A digit must follow the d: "2d" gives a flat 2, and the d is then skipped.
        if (q + 1 < s.size() && (s[q] == 'd' || s[q] == 'D') && isDigit(s[q + 1])) {
            ++q;
            int sides = readDigits(s, q, kMaxNumber);
            out.dice.push_back({sign * count, sides});
            i = q;
            continue;
        }
        // a flat term: [sign]digits
        if (p < s.size() && isDigit(s[p])) {
            out.flat += sign * static_cast<long long>(readDigits(s, p, kMaxNumber));
            i = p;
            continue;
        }
        // Moving on by one character guarantees that the loop ends. In "+-3" the plus is dropped
        // and -3 is still read.
        ++i;  // neither: skipped
    }
    return out;
}

bool hasDice(std::string_view text) { return !parseRollExpression(text).dice.empty(); }

int rollDie(int sides, const RandomSource& random) {
    if (sides <= 0) return 0;
    double r = draw(random);
    if (!(r >= 0)) r = 0;  // also NaN
    long long v = static_cast<long long>(std::floor(r * sides)) + 1;
    // With r = 0.5 a six-sided die gives floor(3.0) + 1 = 4. A source returning exactly 1 would
    // give 7, which the clamp holds at 6.
    return static_cast<int>(std::clamp<long long>(v, 1, sides));
}

RollResult rollFormula(std::string_view text, const RandomSource& random, RollOptions options) {
    RollExpression expr = parseRollExpression(text);
    // Dice are counted, with doubling, before the first roll, so an oversized request throws
    // without drawing numbers or reserving memory.
    long long dice = 0;
    for (const RollTerm& t : expr.dice) dice += std::abs(static_cast<long long>(t.count)) * (options.doubleDice ? 2 : 1);
    if (dice > kMaxRollDice)
        throw RollError("Слишком много костей в одном броске: " + std::to_string(dice) + " (можно не больше " +
                        std::to_string(kMaxRollDice) + ")");
    RollResult result;
    result.formula = std::string(text);
    result.flat = expr.flat;
    long long total = expr.flat;
    for (const RollTerm& t : expr.dice) {
        // Only dice are doubled, not the flat part: "2d6+3" rolls as 4d6+3, and the term text
        // shows the doubled count.
        const int count = options.doubleDice ? t.count * 2 : t.count;
        RollBreakdown b;
        b.term = std::to_string(count) + "d" + std::to_string(t.sides);
        const int n = std::abs(count);
        b.rolls.reserve(static_cast<std::size_t>(n));
        long long sum = 0;
        for (int k = 0; k < n; ++k) {
            int r = rollDie(t.sides, random);
            b.rolls.push_back(r);
            sum += r;
        }
        // Single rolls are recorded as positive numbers and the sign enters here: -1d4 rolling 3
        // has rolls [3] and subtotal -3.
        b.subtotal = count < 0 ? -sum : sum;
        total += b.subtotal;
        result.breakdown.push_back(std::move(b));
    }
    result.total = total;
    return result;
}

D20Roll rollD20(int modifier, std::string_view mode, const RandomSource& random) {
    D20Roll r;
    r.modifier = modifier;
    const bool adv = mode == "advantage", dis = mode == "disadvantage";
    r.mode = adv ? "advantage" : dis ? "disadvantage" : "normal";
    int first = rollDie(20, random);
    int kept = first;
    // The second die is drawn only for advantage or disadvantage, so a normal roll uses up one
    // random number. Any unrecognised mode counts as normal.
    if (adv || dis) {
        int second = rollDie(20, random);
        r.both = std::array<int, 2>{first, second};
        kept = adv ? std::max(first, second) : std::min(first, second);
        r.dropped = adv ? std::min(first, second) : std::max(first, second);
    }
    r.d20 = kept;
    r.total = kept + modifier;
    // Judged on the kept die before the modifier: a 20 with modifier -1 totals 19 and is still
    // nat20.
    if (kept == 20) r.crit = "nat20";
    else if (kept == 1) r.crit = "nat1";
    return r;
}

}  // namespace vm
