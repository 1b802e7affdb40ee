#pragma once
// Point-buy of ability scores: budget 27, scores 8 to 15.
#include <array>
#include <string_view>

namespace vm {

inline constexpr int kPointBuyBudget = 27;
inline constexpr int kPointBuyMin = 8;
inline constexpr int kPointBuyMax = 15;

// Scores in ability order (str, dex, con, int, wis, cha; see kAbilities).
using PointBuyScores = std::array<int, 6>;

// The cost of one score; throws std::out_of_range "point-buy вне диапазона 8–15: {score}"
// outside 8..15.
int pointBuyCost(int score);
int pointBuySpent(const PointBuyScores& scores);
int pointBuyRemaining(const PointBuyScores& scores);
// Every score within 8..15 and nothing overspent; never throws.
bool isPointBuyValid(const PointBuyScores& scores);
// `ability` is an index into the scores or an ability key; an unknown key gives false.
bool canRaisePointBuy(const PointBuyScores& scores, int ability);
bool canRaisePointBuy(const PointBuyScores& scores, std::string_view ability);
bool canLowerPointBuy(const PointBuyScores& scores, int ability);
bool canLowerPointBuy(const PointBuyScores& scores, std::string_view ability);
PointBuyScores defaultPointBuyScores();

}  // namespace vm
