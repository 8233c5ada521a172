/*
 * Checks the numbers behind a threshold bar, a sparkline and a progress ring, and how colours are
 * blended and chosen, without drawing anything. The bar tests use interpolatedColor to build their
 * expected colours, so its clamping is checked separately with hand-written results. Bar and ring
 * positions are fractions, while sparkline points are in the units of the width and height passed
 * in. The tests share no state and can run in any order.
 */
#include "Tallyfern/components/logic/InterfaceColor.h"
#include "Tallyfern/components/logic/ProgressRingGeometry.h"
#include "Tallyfern/components/logic/SparklineGeometry.h"
#include "Tallyfern/components/logic/ThresholdBarGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tallyfern {
namespace {

// Blended channels are floating-point results, so they are compared within 1e-9 instead of
// exactly.
void expectColor(const Rgba& actual, const Rgba& expected) {
    EXPECT_NEAR(actual.red, expected.red, 1e-9);
    EXPECT_NEAR(actual.green, expected.green, 1e-9);
    EXPECT_NEAR(actual.blue, expected.blue, 1e-9);
    EXPECT_NEAR(actual.alpha, expected.alpha, 1e-9);
}

// A fraction outside 0 to 1 gives the nearer end colour. NaN needs its own row because it compares
// false with both limits, so a plain range check can let it through into every channel. Alpha is
// blended like the other channels: halfway between 1 and 0.5 is 0.75.
TEST(InterpolatedColor, ClampsFraction) {
    const Rgba from{0, 0.2, 1, 1};
    const Rgba to{1, 0.4, 0, 0.5};
    expectColor(interpolatedColor(from, to, -1), from);
    expectColor(interpolatedColor(from, to, std::numeric_limits<double>::quiet_NaN()), from);
    expectColor(interpolatedColor(from, to, 2), to);
    expectColor(interpolatedColor(from, to, 0.5), {0.5, 0.3, 0.5, 0.75});
}

TEST(ThresholdBar, PositionsAndColours) {
    const Rgba red = systemColor(SystemColor::red), yellow = systemColor(SystemColor::yellow),
               green = systemColor(SystemColor::green), blue = systemColor(SystemColor::blue);
    struct Case {
        const char* name;
        // Filled in the order value, minimum, target, transition width, and the offset above the
        // target where green starts turning blue.
        ThresholdBarGeometry bar;
        double valuePosition;
        Rgba color;
    };
    // With minimum 10, target 20, width 1.25 and offset 5, red blends to yellow over 10 to 11.25,
    // yellow to green over 18.75 to 20, and green to blue over 25 to 26.25. So 19 is 0.25 / 1.25 =
    // 0.2 of the way to green, and 25.625 is halfway to blue. A value exactly on a boundary has
    // the plain colour. With width 0 there is no blend, so 19.9 is still yellow.
    const Case cases[] = {
        {"between min and target", {15, 10, 20, 1.25, 5}, 0.5, yellow},
        {"a fifth into yellow to green",
         {19, 10, 20, 1.25, 5},
         19.0 / 30,
         interpolatedColor(yellow, green, 0.2)},
        {"small scale keeps raw positions", {0.5, 0.1, 0.3, 0.05, 0.1}, 0.5, blue},
        {"far above the target", {1000, 10, 20, 1.25, 5}, 1 / 1.1, blue},
        {"exactly at the minimum", {10, 10, 20, 1.25, 5}, 10.0 / 30, red},
        {"exactly at the target", {20, 10, 20, 1.25, 5}, 20.0 / 30, green},
        {"exactly at target plus offset", {25, 10, 20, 1.25, 5}, 25.0 / 30, green},
        {"into green to blue",
         {25.625, 10, 20, 1.25, 5},
         25.625 / 30,
         interpolatedColor(green, blue, 0.5)},
        {"just above the minimum",
         {10.625, 10, 20, 1.25, 5},
         10.625 / 30,
         interpolatedColor(red, yellow, 0.5)},
        {"no transition width", {19.9, 10, 20, 0, 5}, 19.9 / 30, yellow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A position is the value divided by the bar's scale. That scale is 30 for the usual row,
        // but 1000 stretches it to 1100, which leaves the marker at 1 / 1.1, short of the right
        // end.
        EXPECT_NEAR(c.bar.position(c.bar.value), c.valuePosition, 1e-9);
        expectColor(c.bar.valueColor(), c.color);
    }
    const ThresholdBarGeometry bar{15, 10, 20, 1.25, 5};
    EXPECT_DOUBLE_EQ(bar.scale(), 30);
    EXPECT_NEAR(bar.position(bar.minimum), 1.0 / 3, 1e-12);
    EXPECT_NEAR(bar.position(bar.target), 2.0 / 3, 1e-12);
}

// The inner stops mark where the blends begin and end, as fractions of the scale of 30: 10, 11.25,
// 18.75 and 20.
TEST(ThresholdBar, GradientStopsNeverGoBackwards) {
    const ThresholdBarGeometry bar{15, 10, 20, 1.25, 5};
    const auto stops = bar.barGradient();
    EXPECT_NEAR(stops[1].location, 10.0 / 30, 1e-12);
    EXPECT_NEAR(stops[2].location, 11.25 / 30, 1e-12);
    EXPECT_NEAR(stops[3].location, 18.75 / 30, 1e-12);
    EXPECT_NEAR(stops[4].location, 20.0 / 30, 1e-12);
    // A transition wider than the gap between minimum and target.
    const ThresholdBarGeometry tight{15, 10, 12, 5, 5};
    // Here the red blend would end at 10 + 5 = 15 while the green one would start at 12 - 5 = 7.
    // The stops must still come out in ascending order, though equal neighbours are allowed.
    const auto squeezed = tight.barGradient();
    for (std::size_t i = 1; i < squeezed.size(); ++i)
        EXPECT_GE(squeezed[i].location, squeezed[i - 1].location) << i;
}

// An empty series still gets the domain 0 to 1, so its span is not zero.
TEST(Sparkline, DomainAndSlots) {
    EXPECT_EQ(SparklineGeometry::valueDomain({}), (std::pair<double, double>{0, 1}));
    const std::vector<SparklinePoint> data{{0, 0}, {13, 50}, {26, 100}};
    // 52 slots across a width of 520 are 10 units each, so slot 26 lands at x = 260. The y axis
    // grows downwards, which puts the largest value at 0.
    const auto points = SparklineGeometry::plotPoints(data, 52, 520, 100);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_DOUBLE_EQ(points[2].x, 260) << "slot 26 of 52 ends at the middle";
    EXPECT_DOUBLE_EQ(points[0].y, 100) << "lowest value at the bottom";
    EXPECT_DOUBLE_EQ(points[1].y, 50);
    EXPECT_DOUBLE_EQ(points[2].y, 0) << "highest value at the top";
    // Each curve segment joins two neighbouring points, so three points give two segments and the
    // last one ends on the last point.
    EXPECT_EQ(SparklineGeometry::curve(points).size(), 2u);
    EXPECT_EQ(SparklineGeometry::curve(points).back().end, points.back());
}

// Equal values leave a span of zero to divide by, so a flat line is placed at half the height,
// here 20 of 40.
TEST(Sparkline, EqualValuesAndBaseline) {
    const std::vector<SparklinePoint> flat{{0, 7}, {1, 7}};
    const auto points = SparklineGeometry::plotPoints(flat, 2, 100, 40);
    EXPECT_DOUBLE_EQ(points[0].y, 20);
    // Zero lies a full span below the lowest value, which would be y = 80 in a plot 40 high, so it
    // is held at 40.
    EXPECT_DOUBLE_EQ(SparklineGeometry::baselineY({{0, 100}, {1, 200}}, 40), 40)
        << "zero below the plot is cut at its lower edge";
    EXPECT_DOUBLE_EQ(SparklineGeometry::baselineY({{0, -100}, {1, 100}}, 40), 20);
    EXPECT_TRUE(SparklineGeometry::curve({}).empty());
}

// The main arc stops at one full turn and the excess goes to a second lap, which also stops at a
// full turn: 1.5 gives 1 and 0.5, and 2.5 gives 1 and 1.
TEST(ProgressRing, Laps) {
    struct Case {
        const char* name;
        double fraction;
        double mainEnd;
        bool secondLap;
        double secondEnd;
        double startOpacity;
        double gradientEnd;
        bool shadow;
        double tip;
    };
    // The shadow needs a fraction above the threshold, so 0.96 itself has none. The start opacity
    // falls during the second lap, from 0.5 to 0.25 at 1.5, and does not go below 0.15. A negative
    // fraction draws no arc, but its tip position keeps the raw -0.3.
    const Case cases[] = {
        {"nothing", 0, 0, false, 0, 0.5, 0, false, 0},
        {"negative", -0.3, 0, false, 0, 0.5, 0, false, -0.3},
        {"half", 0.5, 0.5, false, 0, 0.5, 0.5, false, 0.5},
        {"full", 1, 1, false, 0, 0.5, 1, true, 1},
        {"at the threshold: no shadow", 0.96, 0.96, false, 0, 0.5, 0.96, false, 0.96},
        {"one and a half", 1.5, 1, true, 0.5, 0.25, 1, true, 0.5},
        {"opacity floor", 1.7, 1, true, 0.7, 0.15, 1, true, 0.7},
        {"beyond two laps", 2.5, 1, true, 1, 0.15, 1, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto ring = ProgressRingGeometry::make(c.fraction, std::nullopt, 0.96, 100, 100);
        EXPECT_DOUBLE_EQ(ring.mainArcEnd, c.mainEnd);
        EXPECT_EQ(ring.hasSecondLap, c.secondLap);
        EXPECT_NEAR(ring.secondLapEnd, c.secondEnd, 1e-12);
        EXPECT_NEAR(ring.gradientStartOpacity, c.startOpacity, 1e-12);
        EXPECT_DOUBLE_EQ(ring.gradientEnd, c.gradientEnd);
        EXPECT_EQ(ring.hasTipShadow, c.shadow);
        EXPECT_NEAR(ring.tipPosition, c.tip, 1e-12);
    }
}

TEST(ProgressRing, SizeAndLineWidth) {
    // The ring fits the shorter side, so 100 by 160 gives a diameter of 100, centred at half the
    // height. Without a line width, 15 is derived for this diameter; a given width is used as it
    // is.
    auto ring = ProgressRingGeometry::make(0.5, std::nullopt, 0.96, 100, 160);
    EXPECT_DOUBLE_EQ(ring.diameter, 100);
    EXPECT_DOUBLE_EQ(ring.lineWidth, 15);
    EXPECT_DOUBLE_EQ(ring.centerY, 80);
    ring = ProgressRingGeometry::make(0.5, 6.0, 0.96, 100, 100);
    EXPECT_DOUBLE_EQ(ring.lineWidth, 6);
}

TEST(InterfaceColor, ChoicesDrawInTheirSystemColour) {
    EXPECT_EQ(colorOf(ColorSetting::blue), systemColor(SystemColor::blue));
    EXPECT_EQ(colorOf(ColorSetting::black), (Rgba{0, 0, 0, 1}));
    // The primary colour depends on the scheme, so code that draws with it has to pass the current
    // one.
    EXPECT_NE(colorOf(ColorSetting::primary, ColorScheme::light),
              colorOf(ColorSetting::primary, ColorScheme::dark));
}

} // namespace
} // namespace tallyfern
