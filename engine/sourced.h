#pragma once
// A computed number together with the labelled contributions that make it up.
#include <string>
#include <utility>
#include <vector>

namespace vm {

struct BonusSource {
    std::string label;  // "СИЛ", "БМ", "база", a race, feat or item name
    double value = 0;

    bool operator==(const BonusSource&) const = default;
};

// `value` is the sum of the sources' values.
struct SourcedValue {
    double value = 0;
    std::vector<BonusSource> sources;

    bool operator==(const SourcedValue&) const = default;
};

class SourcedValueBuilder {
public:
    // Appends the contribution unless it is 0.
    SourcedValueBuilder& add(std::string label, double value) {
        if (value != 0) srcs_.push_back({std::move(label), value});
        return *this;
    }
    // Appends the contribution even when it is 0 (the base line of a number).
    SourcedValueBuilder& addAlways(std::string label, double value) {
        srcs_.push_back({std::move(label), value});
        return *this;
    }
    const std::vector<BonusSource>& sources() const { return srcs_; }
    bool empty() const { return srcs_.empty(); }

    // The total and the contributions in insertion order.
    SourcedValue build() const& {
        SourcedValue v;
        v.sources = srcs_;
        for (const auto& s : v.sources) v.value += s.value;
        return v;
    }
    SourcedValue build() && {
        SourcedValue v;
        v.sources = std::move(srcs_);
        for (const auto& s : v.sources) v.value += s.value;
        return v;
    }

private:
    std::vector<BonusSource> srcs_;
};

}  // namespace vm
