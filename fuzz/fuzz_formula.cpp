// Fuzzes the formula language and the lenient roll reader with arbitrary bytes.
// Besides crashes and sanitizer reports, it aborts when an invariant breaks.
#include "engine/dice.h"
#include "engine/formula.h"
#include "engine/text/utf8.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {
// Each input is parsed by parseFormula under a fixed context, then read again by
// parseRollExpression, and inputs of up to 64 bytes are also rolled. The dice read in the second
// stage predict whether the roll may fail. FormulaError and RollError are accepted outcomes, while
// a broken invariant ends the process through std::abort.
void check(bool ok) {
    if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    static const vm::FormulaContext context{{"level", 5},  {"prof", 3}, {"str", 0}, {"dex", 2},
                                            {"con", -1},   {"int", 1},  {"wis", 3}, {"cha", -2},
                                            {"spellMod", 4}};
    try {
        vm::DiceValue v = vm::parseFormula(text, context);
        for (const auto& g : v.dice) check(g.sides >= 0 && g.sides <= vm::kMaxNumber);
        check(!vm::formatDiceValue(v).empty());
    } catch (const vm::FormulaError& e) {
        const std::string_view msg = e.what();
        check(!msg.empty() && vm::text::isValidUtf8(msg));
    }

    const vm::RollExpression roll = vm::parseRollExpression(text);
    for (const auto& t : roll.dice) {
        check(t.count >= -vm::kMaxDiceCount && t.count <= vm::kMaxDiceCount);
        check(t.sides >= 0 && t.sides <= vm::kMaxNumber);
    }
    check(vm::hasDice(text) == !roll.dice.empty());

    if (size <= 64) {  // short texts: roll them too and check the sums
        long long dice = 0;
        // Magnitudes are added, so groups of 2 and -3 dice count as 5 instead of cancelling out.
        for (const auto& t : roll.dice) dice += t.count < 0 ? -t.count : t.count;
        vm::RollResult r;
        try {
            // Seeding with the input size keeps the run repeatable, so a failing input fails
            // again.
            r = vm::rollFormula(text, vm::seededRandomSource(size));
        } catch (const vm::RollError&) {
            // With the check after the try, this pins the limit from both sides: exactly
            // kMaxRollDice dice must roll, one more must throw.
            check(dice > vm::kMaxRollDice);
            return 0;
        }
        check(dice <= vm::kMaxRollDice);
        long long total = r.flat;
        for (const auto& b : r.breakdown) {
            long long sum = 0;
            for (int die : b.rolls) sum += die;
            // The sign sits in the subtotal, not in the rolls: dice 3 and 4 give 7 or -7.
            check(b.subtotal == sum || b.subtotal == -sum);
            total += b.subtotal;
        }
        check(total == r.total);
    }
    return 0;
}
