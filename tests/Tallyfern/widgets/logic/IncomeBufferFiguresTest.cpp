/*
 * Checks the income buffer, the part of income left after expenses as a ratio of those expenses,
 * with taxes taken off first if asked. bufferRatio reads the three series of a frame; its result,
 * turned into a percent, feeds both bufferColor and bufferPopover. Legend, slider ranges and
 * preview samples come from the thresholds alone.
 */
#include "Tallyfern/widgets/logic/IncomeBufferFigures.h"

#include "WidgetFixtures.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using namespace widget_fixtures;

const Day kMarch{2026, 3, 1};

// All three series share one month, so each case has a single amount for income, expenses and tax.
SeriesFrame totals(const char* income, const char* expenses, const char* tax) {
    return frame({{kMarch, income, "income"}, {kMarch, expenses, "expense"}, {kMarch, tax, "tax"}});
}

TEST(IncomeBuffer, RatioAndColour) {
    const Rgba red = systemColor(SystemColor::red), green = systemColor(SystemColor::green);
    struct Case {
        const char* name;
        SeriesFrame frame;
        bool afterTax;
        std::optional<std::string> text;
        Rgba color;
    };
    // Before tax the ratio is (12000 - 10000) / 10000 = 20%; after tax it is (12000 - 1500 -
    // 10000) / 10000 = 5%. There is no ratio when expenses are zero, or when income is zero before
    // or after taxes.
    const Case cases[] = {
        {"before tax", totals("12000", "10000", "1500"), false, "+20.0%", green},
        {"after tax", totals("12000", "10000", "1500"), true, "+5.0%", red},
        {"income below expenses", totals("8000", "10000", "0"), false, "-20.0%", red},
        {"no expenses", totals("8000", "0", "0"), false, std::nullopt, red},
        {"no income", totals("0", "10000", "0"), false, std::nullopt, red},
        {"taxes eat the income", totals("1000", "10000", "1000"), true, std::nullopt, red},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto ratio = bufferRatio(c.frame, c.afterTax);
        ASSERT_EQ(ratio.has_value(), c.text.has_value());
        if (!ratio)
            continue;
        const double percent = ratio->toDouble() * 100;
        // The popover formats the percent it is handed and does not recompute it: the default
        // widget here still gives +5.0% for the after-tax case.
        EXPECT_EQ(bufferPopover({}, c.frame, percent, formatter(), Currency::USD).bufferText,
                  c.text);
        EXPECT_EQ(bufferColor(percent, 10, 20), c.color);
    }
}

TEST(IncomeBuffer, ColourEdges) {
    const Rgba red = systemColor(SystemColor::red), yellow = systemColor(SystemColor::yellow),
               green = systemColor(SystemColor::green), blue = systemColor(SystemColor::blue);
    // Blue begins half a span past the target, 20 + 5 = 25, where the colour is still green; by
    // 26.25 the blend is complete.
    const std::pair<double, Rgba> cases[] = {
        {10, red}, {15, yellow}, {20, green}, {25, green}, {26.25, blue}};
    for (const auto& [value, color] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(bufferColor(value, 10, 20), color);
    }
}

TEST(IncomeBuffer, PopoverRowsAndLegend) {
    DashboardWidget afterTax;
    afterTax.taxMode = WidgetTaxMode::afterTax;
    const auto withTax =
        bufferPopover(afterTax, totals("12000", "10000", "1500"), 5, formatter(), Currency::USD);
    EXPECT_EQ(withTax.title, "After Tax Buffer");
    ASSERT_EQ(withTax.rows.size(), 3u);
    EXPECT_EQ(withTax.rows[2], (std::pair<std::string, std::string>{"Taxes", "$1,500"}));
    // The tax row needs both after-tax mode and a tax amount other than zero; lacking either, only
    // two rows remain.
    EXPECT_EQ(bufferPopover(afterTax, totals("12000", "10000", "0"), 20, formatter(), Currency::USD)
                  .rows.size(),
              2u);
    EXPECT_EQ(bufferPopover({}, totals("12000", "10000", "1500"), 20, formatter(), Currency::USD)
                  .rows.size(),
              2u);

    const auto legend = bufferLegend({12.5, 20});
    EXPECT_EQ(legend[0].range, "Below 12.5%");
    EXPECT_EQ(legend[1].range, "12.5% \u2013 20%");
    EXPECT_EQ(legend[2].range, "Above 20%");
    EXPECT_EQ(bufferWholePercent(12.5), "12%");
}

TEST(IncomeBufferSettings, SliderRangesAndPreview) {
    struct Case {
        BufferThresholds thresholds;
        SliderRange minimum, target;
    };
    // Each slider stops one short of the other threshold: with 10 and 20, the minimum ends at 19
    // and the target starts at 11. With a target of 1 that would leave the minimum a range of 0 to
    // 0, so its upper end is held at 1.
    const Case cases[] = {
        {{10, 20}, {0, 19}, {11, 100}},
        {{0, 1}, {0, 1}, {1, 100}},
        {{0, 100}, {0, 99}, {1, 100}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bufferMinimumRange(c.thresholds), c.minimum);
        EXPECT_EQ(bufferTargetRange(c.thresholds), c.target);
    }
    // An empty widget falls back to 10 and 20, which gives half the minimum, 5, the midpoint, 15,
    // and half a span past the target, 25.
    const auto preview = bufferPreviewSamples(BufferThresholds::of({}));
    ASSERT_EQ(preview.size(), 4u);
    EXPECT_EQ(preview[0].value, 5);
    EXPECT_EQ(preview[1].value, 15);
    EXPECT_EQ(preview[3].value, 25);
}

} // namespace
} // namespace tallyfern
