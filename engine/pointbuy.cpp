/*
 * Prices ability scores from a table and answers whether a set is affordable and whether one score
 * may go up or down. pointBuyCost throws outside the range, so the yes-or-no checks test ranges
 * before they ask for a cost.
 */
#include "engine/pointbuy.h"

#include "engine/vocab.h"

#include <stdexcept>
#include <string>

namespace vm {

namespace {
// Totals counted from 8, not prices per step: going from 13 to 14 takes 7 - 5 = 2 points.
constexpr int kCost[] = {0, 1, 2, 3, 4, 5, 7, 9};  // scores 8..15

bool inRange(int score) { return score >= kPointBuyMin && score <= kPointBuyMax; }
}  // namespace

int pointBuyCost(int score) {
    if (!inRange(score))
        throw std::out_of_range("point-buy вне диапазона " + std::to_string(kPointBuyMin) + "–" +
                                std::to_string(kPointBuyMax) + ": " + std::to_string(score));
    return kCost[score - kPointBuyMin];
}

int pointBuySpent(const PointBuyScores& scores) {
    int sum = 0;
    for (int s : scores) sum += pointBuyCost(s);
    return sum;
}

int pointBuyRemaining(const PointBuyScores& scores) { return kPointBuyBudget - pointBuySpent(scores); }

bool isPointBuyValid(const PointBuyScores& scores) {
    // Must run before the sum, which would throw on a score outside the range.
    for (int s : scores)
        if (!inRange(s)) return false;
    return pointBuyRemaining(scores) >= 0;
}

bool canRaisePointBuy(const PointBuyScores& scores, int ability) {
    if (ability < 0 || ability >= 6) return false;
    if (!isPointBuyValid(scores)) return false;
    int score = scores[static_cast<std::size_t>(ability)];
    if (score >= kPointBuyMax) return false;
    // The maximum was ruled out above, so score + 1 still has a cost.
    return pointBuyRemaining(scores) >= pointBuyCost(score + 1) - pointBuyCost(score);
}

bool canRaisePointBuy(const PointBuyScores& scores, std::string_view ability) {
    return canRaisePointBuy(scores, abilityIndex(ability));
}

// Validity is not required, so an overspent set can still be brought down.
bool canLowerPointBuy(const PointBuyScores& scores, int ability) {
    if (ability < 0 || ability >= 6) return false;
    return scores[static_cast<std::size_t>(ability)] > kPointBuyMin;
}

bool canLowerPointBuy(const PointBuyScores& scores, std::string_view ability) {
    return canLowerPointBuy(scores, abilityIndex(ability));
}

PointBuyScores defaultPointBuyScores() { return {8, 8, 8, 8, 8, 8}; }

}  // namespace vm
