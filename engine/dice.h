#pragma once
// Dice: the lenient roll expression of the free-form dice input, rolling it, and
// d20 rolls with advantage and disadvantage. Randomness comes from a RandomSource.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

// A source of real numbers in [0, 1). An empty source means the platform's
// uniform generator.
using RandomSource = std::function<double()>;

// A deterministic source (the same seed gives the same numbers everywhere).
RandomSource seededRandomSource(std::uint64_t seed);

struct RollTerm {
    int count = 0;  // negative for a subtracted term ("-2d4"); at most 999 dice
    int sides = 0;

    bool operator==(const RollTerm&) const = default;
};

struct RollExpression {
    std::vector<RollTerm> dice;  // in text order, not merged
    long long flat = 0;

    bool operator==(const RollExpression&) const = default;
};

// Reads "2d6+3", "3к6 - 2", "d20", "2k6" leniently: never fails, skips what it
// does not understand ("2d6*2" reads as 2d6 + 2).
RollExpression parseRollExpression(std::string_view text);

// True when the expression has at least one dice term.
bool hasDice(std::string_view text);

// One die: floor(random * sides) + 1, kept within 1..sides. A die without
// sides (d0) rolls 0.
int rollDie(int sides, const RandomSource& random = {});

struct RollBreakdown {
    std::string term;        // "2d8", "-2d4"
    std::vector<int> rolls;  // each die rolled
    long long subtotal = 0;  // negative for a subtracted term
};

struct RollResult {
    long long total = 0;
    long long flat = 0;
    std::string formula;  // the text as passed in
    std::vector<RollBreakdown> breakdown;
};

struct RollOptions {
    bool doubleDice = false;  // a critical hit: every dice count doubled, the flat part not
};

// The most dice one roll throws: every term together, a critical's doubling included.
inline constexpr long long kMaxRollDice = 1000;

// A roll refused before any die is thrown; what() is the Russian message.
struct RollError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws RollError when the roll would throw more than kMaxRollDice dice.
RollResult rollFormula(std::string_view text, const RandomSource& random = {}, RollOptions options = {});

struct D20Roll {
    int total = 0;
    int d20 = 0;                            // the kept die
    std::optional<std::array<int, 2>> both;  // advantage / disadvantage only
    std::optional<int> dropped;              // advantage / disadvantage only
    int modifier = 0;
    std::string mode;                        // "normal", "advantage", "disadvantage"
    std::optional<std::string> crit;         // "nat20" or "nat1"
};

// mode is "normal", "advantage" or "disadvantage"; anything else rolls as "normal".
D20Roll rollD20(int modifier, std::string_view mode = "normal", const RandomSource& random = {});

}  // namespace vm
