/*
 * Formats rolls as short Russian text and keeps the log behind them. RollLog::check and
 * RollLog::damage follow one path: roll the dice, build the detail text, then hand a record to
 * push, which assigns the id, updates the statistics and trims the list. The log, its open flag,
 * the counters and the next id are shared state that push changes together.
 */
#include "engine/roller.h"

namespace vm {

std::string signedNumber(long long n) {
    if (n >= 0) return "+" + std::to_string(n);
    // Negate in unsigned arithmetic so the smallest value does not overflow.
    return "\u2212" + std::to_string(0ULL - static_cast<unsigned long long>(n));
}

std::string checkDetail(const D20Roll& roll, const std::vector<RollEffect>& hints) {
    std::string dice;
    if (roll.both)
        dice = "(" + std::to_string((*roll.both)[0]) + ", " + std::to_string((*roll.both)[1]) + ")\u2192" +
               std::to_string(roll.d20);
    else
        dice = std::to_string(roll.d20);
    std::string out = "к20 " + dice + " " + signedNumber(roll.modifier);
    for (std::size_t i = 0; i < hints.size(); ++i) {
        out += i == 0 ? " · " : ", ";
        // Any mode other than "advantage" prints as a disadvantage.
        out += hints[i].mode == "advantage" ? "преим." : "помеха";
        out += ": " + hints[i].source;
    }
    return out;
}

std::string damageDetail(const RollResult& roll) {
    std::string out;
    for (const auto& term : roll.breakdown) {
        if (!out.empty()) out += ' ';
        out += '[';
        for (std::size_t i = 0; i < term.rolls.size(); ++i) {
            if (i) out += ',';
            out += std::to_string(term.rolls[i]);
        }
        out += ']';
    }
    if (roll.flat != 0) {
        if (!out.empty()) out += ' ';
        out += signedNumber(roll.flat);
    }
    return out.empty() ? roll.formula : out;
}

void RollLog::setMode(std::string_view mode) {
    if (mode == "normal" || mode == "advantage" || mode == "disadvantage") mode_ = std::string(mode);
}

void RollLog::clear() {
    // The id counter is left alone, so ids are not reused after clearing.
    log_.clear();
    open_ = false;
}

const RollRecord& RollLog::push(RollRecord record, std::optional<int> d20) {
    record.id = nextId_++;
    ++stats_.rolls;
    if (record.crit == "nat20") ++stats_.nat20;
    if (record.crit == "nat1") ++stats_.nat1;
    if (d20) {
        stats_.d20Sum += *d20;
        ++stats_.d20Count;
    }
    // The record is moved from here, so its crit must be read above. The returned reference holds
    // until the record is trimmed or the log cleared.
    log_.push_front(std::move(record));
    while (log_.size() > kMaxRecords) log_.pop_back();
    open_ = true;
    return log_.front();
}

D20Roll RollLog::check(std::string_view label, int modifier, const std::vector<RollEffect>& hints,
                       const RandomSource& random) {
    // The log's mode is the base: "advantage" with one disadvantage hint resolves to "normal", yet
    // the detail still lists the hint.
    const std::string mode = hints.empty() ? mode_ : resolveRollMode(mode_, hints);
    D20Roll roll = rollD20(modifier, mode, random);
    push({0, std::string(label), "check", roll.total, checkDetail(roll, hints), roll.crit}, roll.d20);
    return roll;
}

RollResult RollLog::damage(std::string_view label, std::string_view formula, bool crit, const RandomSource& random) {
    RollResult roll = rollFormula(formula, random, RollOptions{crit});
    std::string text(label);
    if (crit) text += " ✷крит";
    // No d20 is passed, so damage raises the roll count but not the d20 average.
    push({0, std::move(text), "damage", roll.total, damageDetail(roll), std::nullopt});
    return roll;
}

}  // namespace vm
