#pragma once
// The roller and its roll log: every die rolled for the player goes through one
// RollLog, which keeps the newest records, the dock's roll mode and running
// statistics. Pure C++; the program keeps one RollLog for its whole run.
#include "engine/dice.h"
#include "engine/roll_effects.h"

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

struct RollRecord {
    long long id = 0;
    std::string label;
    std::string kind;  // "check", "damage" or "death"
    long long total = 0;
    std::string detail;
    std::optional<std::string> crit;  // "nat20" or "nat1"

    bool operator==(const RollRecord&) const = default;
};

struct RollStats {
    long long rolls = 0;
    long long nat20 = 0;
    long long nat1 = 0;
    long long d20Sum = 0;
    long long d20Count = 0;

    bool operator==(const RollStats&) const = default;
};

// "+3", "+0", "−2" (U+2212 for the minus).
std::string signedNumber(long long n);

// "к20 7 −1", "к20 (4, 17)→17 +5 · помеха: отравлен".
std::string checkDetail(const D20Roll& roll, const std::vector<RollEffect>& hints);
// "[3,5] [2] +4"; the formula itself when there are no dice and no flat part.
std::string damageDetail(const RollResult& roll);

class RollLog {
public:
    static constexpr std::size_t kMaxRecords = 30;

    const std::string& mode() const { return mode_; }
    // "normal", "advantage" or "disadvantage"; anything else is ignored.
    void setMode(std::string_view mode);
    bool open() const { return open_; }
    void setOpen(bool open) { open_ = open; }
    const std::deque<RollRecord>& records() const { return log_; }  // newest first
    const RollStats& stats() const { return stats_; }
    long long lastId() const { return nextId_ - 1; }

    // Empties the log and closes the panel; the statistics stay.
    void clear();
    // Zeroes the statistics; the log stays.
    void resetStats() { stats_ = {}; }

    // Gives the record the next id, puts it first and opens the panel. A kept d20
    // counts in the average.
    const RollRecord& push(RollRecord record, std::optional<int> d20 = std::nullopt);

    // A d20 check under the log's mode and the hints (advantage and disadvantage
    // cancel), logged.
    D20Roll check(std::string_view label, int modifier, const std::vector<RollEffect>& hints,
                  const RandomSource& random);
    // A dice formula read leniently ("2к6+3"); a critical doubles every die count.
    RollResult damage(std::string_view label, std::string_view formula, bool crit, const RandomSource& random);

private:
    std::string mode_ = "normal";
    bool open_ = false;
    std::deque<RollRecord> log_;
    RollStats stats_;
    long long nextId_ = 1;
};

}  // namespace vm
