#pragma once
// How every number field of the program reads what the player typed: the hit
// point amount, the enemy's damage, effect rounds, companion hit points, coins and
// the numeric fields of the editors all go through these, so "2,9" is 2 in each of
// them and never 29.
#include <optional>
#include <string_view>

namespace vm {

// Blanks around are ignored. A number is an optional sign ("+", "-" or the
// typographic minus "−"), digits with at most one decimal separator ("," or ".")
// and an optional exponent ("1e9"). Anything else — letters, dice ("2к6"), two
// separators, nothing at all — is unreadable.
std::optional<double> readTypedNumber(std::string_view text);

// The number read down to its whole part (2,9 → 2; −2,5 → −3) and held within
// [lo, hi] (a hundred digits give hi); nothing when the text is unreadable.
std::optional<long long> readTypedWhole(std::string_view text, long long lo, long long hi);

// Whether further typing can still make the text a number ("", "-", "2,", "1e").
bool typedNumberPrefix(std::string_view text);

}  // namespace vm
