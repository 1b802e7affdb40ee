#pragma once
// The formula language of templates: texts such as "wis + level", "1d10 + spellMod"
// or "max(1, cha)" evaluated against named numbers, with dice kept symbolic.
//
//   expression := term { ("+" | "-") term }
//   term       := factor { ("*" | "/") factor }
//   factor     := ("+" | "-") factor | primary
//   primary    := number | dice | "(" expression ")" | name "(" arguments ")" | name
//
// Cyrillic "к"/"К"/"д"/"Д" read as the dice letter d, the typographic minus "−" as
// "-". Numbers saturate while reading (see kMaxDiceCount, kMaxNumber), nesting is
// bounded, and parsing is linear in the text. Errors are FormulaError with the
// Russian message the screens show as it is.
#include <array>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vm {

inline constexpr int kMaxDiceCount = 999;     // a dice count as written
inline constexpr int kMaxNumber = 10000;      // a number or a die's sides as written
inline constexpr int kMaxFormulaDepth = 200;  // nested brackets, signs and calls

// The number written by the run of ASCII digits at `pos`, saturating at `cap`
// (0 without digits); `pos` moves past the whole run. Formulas and roll texts read
// their numbers with it.
int readDigits(std::string_view text, std::size_t& pos, int cap);

struct DiceGroup {
    int sides = 0;
    double count = 0;  // multiplying by a fraction may leave a fractional count

    bool operator==(const DiceGroup&) const = default;
};

struct DiceValue {
    double flat = 0;
    std::vector<DiceGroup> dice;  // largest sides first after an addition

    bool hasDice() const { return !dice.empty(); }
    bool operator==(const DiceValue&) const = default;
};

// Named numbers for a formula ("level", "prof", "str" ... "cha", "spellMod").
// Holds up to ten names without allocating.
class FormulaContext {
public:
    FormulaContext() = default;
    FormulaContext(std::initializer_list<std::pair<std::string_view, double>> values);

    // Sets a name, replacing an earlier value.
    FormulaContext& set(std::string_view name, double value);
    // The value of a name, or nullptr when it is not set.
    const double* find(std::string_view name) const;
    bool contains(std::string_view name) const { return find(name) != nullptr; }
    std::size_t size() const { return count_ + overflow_.size(); }

private:
    struct Entry {
        std::string name;
        double value = 0;
    };
    static constexpr std::size_t kInline = 10;
    std::array<Entry, kInline> inline_{};
    std::size_t count_ = 0;
    std::vector<Entry> overflow_;
};

class FormulaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses and evaluates; throws FormulaError.
DiceValue parseFormula(std::string_view text, const FormulaContext& context = {});

// As parseFormula, then requires a plain number; throws FormulaError.
double evaluateFormula(std::string_view text, const FormulaContext& context = {});

// "2d6 + 1d4", "2d6+3", "1d8-1", "7", "2.5".
std::string formatDiceValue(const DiceValue& value);

// Dice as the player reads them: the Latin dice letter of a dice term becomes "к"
// and a minus beside a digit the typographic "−" ("1d4-1" → "1к4−1", "2D6" →
// "2к6"); other text stays as it is. parseFormula reads the result back.
std::string shownDice(std::string_view text);

}  // namespace vm
