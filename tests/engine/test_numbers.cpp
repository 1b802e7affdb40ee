// The one reading of typed numbers that every number field shares.
#include "engine/numbers.h"

#include <gtest/gtest.h>

#include <string>

using namespace vm;

// The whole part is a floor, not a cut toward zero: "2,9" gives 2 but "-2,5" gives -3. The bounds
// clamp instead of rejecting, so a hundred sevens and "1e999", which is past the range of a
// double, both read as 1000.
TEST(TypedNumbers, ReadDownToTheWholePartAndHeldWithinBounds) {
    const std::string hundred(100, '7');
    const struct {
        std::string text;
        std::optional<long long> whole;  // within [-1000, 1000]
        bool prefix;                     // more typing can make it a number
    } cases[] = {
        {"2,9", 2, true},       {"2.9", 2, true},         {" 2 ", 2, true},
        {"\xE2\x88\x92" "3", -3, true},  // typographic minus
        {"-2,5", -3, true},     {"+4", 4, true},          {"2к6", std::nullopt, false},
        {"", std::nullopt, true}, {"   ", std::nullopt, true}, {"1e9", 1000, true},
        {"1e-9", 0, true},      {hundred, 1000, true},    {"-" + hundred, -1000, true},
        {"1e", std::nullopt, true}, {"-", std::nullopt, true}, {"2,", 2, true},
        {",5", 0, true},        {"2,9,1", std::nullopt, false}, {"2 9", std::nullopt, false},
        {"1e999", 1000, true},  {"abc", std::nullopt, false}, {"0x10", std::nullopt, false},
    };
    for (const auto& c : cases) {
        // A text can lack a value and still be a good prefix: "1e" and "-" read as nothing yet but
        // may become numbers, while no further typing can rescue "2,9,1".
        EXPECT_EQ(readTypedWhole(c.text, -1000, 1000), c.whole) << "«" << c.text << "»";
        EXPECT_EQ(typedNumberPrefix(c.text), c.prefix) << "«" << c.text << "»";
    }
    EXPECT_DOUBLE_EQ(*readTypedNumber("2,5"), 2.5);
    EXPECT_FALSE(readTypedNumber("nan"));
    EXPECT_FALSE(readTypedNumber("inf"));
}
