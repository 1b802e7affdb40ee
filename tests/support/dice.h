#pragma once
// Random sources for tests: scripted faces instead of chance.
#include "engine/dice.h"

#include <deque>
#include <memory>

// Returns the given numbers in turn (then 0).
inline vm::RandomSource scripted(std::deque<double> values) {
    auto q = std::make_shared<std::deque<double>>(std::move(values));
    return [q] {
        if (q->empty()) return 0.0;
        double v = q->front();
        q->pop_front();
        return v;
    };
}

// The random number that makes a die of `sides` show `face`.
inline double face(int face, int sides) { return (face - 0.5) / sides; }
