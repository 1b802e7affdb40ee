// Formulas and dice from the command line:
//   velmora-cli formula TEXT [NAME=NUMBER ...]   the formatted value, as a JSON string
//   velmora-cli roll TEXT [--seed N]             a roll with its breakdown
#include "cli/cli.h"
#include "core/json.h"
#include "engine/dice.h"
#include "engine/formula.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <ostream>

namespace vm::cli {
namespace {

const char* const kFormulaUsage = "formula TEXT [NAME=NUMBER ...]";
const char* const kRollUsage = "roll TEXT [--seed N]";

// The replace handler puts U+FFFD in place of invalid UTF-8, where the default one would throw;
// command-line arguments can hold any bytes. An indent of -1 puts everything on one line.
std::string dumpJson(const Json& j, int indent) { return j.dump(indent, ' ', false, Json::error_handler_t::replace); }

// "2", "-1", "2.5"; nothing else.
std::optional<double> parseNumber(std::string_view s) {
    if (s.empty()) return std::nullopt;
    double v = 0;
    // from_chars ignores the locale and takes no leading space or plus sign. With the fixed format
    // "1e3" stops at the "e", so p falls short of the end and the text is refused.
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::fixed);
    // from_chars also reads "inf" and "nan", hence the isfinite test.
    if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Digits are accepted from the second character on: "a1" is a name, "1a" is not.
bool isName(std::string_view s) {
    if (s.empty()) return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        bool latin = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        if (!latin && !(i > 0 && c >= '0' && c <= '9')) return false;
    }
    return true;
}

int formulaCommand(Context& ctx) {
    if (ctx.args.empty()) return usageError(ctx, kFormulaUsage);
    FormulaContext names;
    for (std::size_t i = 1; i < ctx.args.size(); ++i) {
        std::string_view a = ctx.args[i];
        // Split at the first "=": "x=1=2" leaves "1=2" as the value, which parseNumber refuses.
        auto eq = a.find('=');
        if (eq == std::string_view::npos || !isName(a.substr(0, eq))) return usageError(ctx, kFormulaUsage);
        auto value = parseNumber(a.substr(eq + 1));
        if (!value) return usageError(ctx, kFormulaUsage);
        names.set(a.substr(0, eq), *value);
    }
    try {
        DiceValue v = parseFormula(ctx.args[0], names);
        ctx.out << dumpJson(Json(formatDiceValue(v)), -1) << "\n";
        return 0;
    } catch (const FormulaError& e) {
        return reject(ctx, e.what());
    }
}

// The text and --seed may come in either order. The formula has to be a single argument, so one
// with spaces needs quotes in the shell; a second loose argument is a usage error.
int rollCommand(Context& ctx) {
    std::optional<std::string> text;
    std::optional<std::uint64_t> seed;
    for (std::size_t i = 0; i < ctx.args.size(); ++i) {
        const std::string& a = ctx.args[i];
        if (a == "--seed") {
            // Refuses a --seed with no value after it, and a second --seed.
            if (i + 1 >= ctx.args.size() || seed) return usageError(ctx, kRollUsage);
            const std::string& n = ctx.args[++i];
            std::uint64_t v = 0;
            // For an unsigned type from_chars takes no minus sign, and a number above
            // 18446744073709551615 sets ec, so neither wraps into another seed.
            auto [p, ec] = std::from_chars(n.data(), n.data() + n.size(), v);
            if (n.empty() || ec != std::errc() || p != n.data() + n.size()) return usageError(ctx, kRollUsage);
            seed = v;
        } else if (!text) {
            text = a;
        } else {
            return usageError(ctx, kRollUsage);
        }
    }
    if (!text) return usageError(ctx, kRollUsage);
    // Without --seed an empty RandomSource is passed, and the choice of dice is left to
    // rollFormula.
    RandomSource random = seed ? seededRandomSource(*seed) : RandomSource{};
    RollResult r;
    try {
        r = rollFormula(*text, random);
    } catch (const RollError& e) {
        return reject(ctx, e.what());
    }
    Json breakdown = Json::array();
    for (const auto& b : r.breakdown)
        breakdown.push_back(Json{{"term", b.term}, {"rolls", b.rolls}, {"subtotal", b.subtotal}});
    Json out{{"total", r.total}, {"flat", r.flat}, {"formula", r.formula}, {"breakdown", std::move(breakdown)}};
    ctx.out << dumpJson(out, 2) << "\n";
    return 0;
}

// The usage strings above are constants set before any constructor runs, so they are ready when
// these objects register.
const Registrar kFormula("formula", kFormulaUsage, formulaCommand);
const Registrar kRoll("roll", kRollUsage, rollCommand);

}  // namespace
}  // namespace vm::cli
