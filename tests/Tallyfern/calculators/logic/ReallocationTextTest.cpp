/*
 * Pins down how share counts and change ratios are written as text, using exact decimals so that
 * rounding at the last place can be tested.
 */
#include "Tallyfern/calculators/logic/ReallocationText.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

TEST(ReallocationTextTest, SharesAreWholeOrFourPlaces) {
    const struct {
        const char* value;
        const char* text;
    } cases[] = {
        {"12", "12"}, {"12.5", "12.5000"}, {"0", "0"}, {"0.00005", "0.0001"},
        {"1.23456", "1.2346"}, {"12.0000", "12"},
    };
    // A whole value loses its zeros, as 12.0000 does, while others get four places; 0.00005 rounds
    // up to 0.0001.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(formatShares(Decimal::precise(c.value)), c.text);
    }
}

TEST(ReallocationTextTest, ChangeAlwaysCarriesASign) {
    const struct {
        const char* ratio;
        const char* text;
    } cases[] = {
        {"0", "+0.00%"}, {"0.125", "+12.50%"}, {"-1", "-100.00%"}, {"1", "+100.00%"},
        {"0.00005", "+0.01%"},
    };
    // Zero takes a plus.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ratio);
        EXPECT_EQ(formatChangePercent(Decimal::precise(c.ratio)), c.text);
    }
}

} // namespace
} // namespace tallyfern
