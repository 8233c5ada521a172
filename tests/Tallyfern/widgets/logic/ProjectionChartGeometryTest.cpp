/*
 * Checks the geometry of the projection chart, from series data to bars, scale and labels.
 * chartMarks folds a grouped frame into one mark of income and expense per month, and
 * projectionChartLayout turns marks into a cap, a scale top and a group of bars for each mark. The
 * axis, column and label functions then work from plain numbers and days. Most layout tests start
 * from hand-made marks, so the scale can be checked without a frame.
 */
#include "Tallyfern/widgets/logic/ProjectionChartGeometry.h"

#include "WidgetFixtures.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using namespace widget_fixtures;

// Makes one mark per amount in consecutive months from August 2026, with no expense. The sixth
// amount therefore falls in January 2027, which the year boundary test relies on.
std::vector<ChartMark> incomes(std::vector<int> amounts) {
    std::vector<ChartMark> marks;
    Day month(2026, 8, 1);
    for (int amount : amounts) {
        marks.push_back({month, Decimal(amount), Decimal(0)});
        month = month.addingMonths(1);
    }
    return marks;
}

TEST(ProjectionChartScale, WorkedExamples) {
    struct Case {
        const char* name;
        std::vector<int> incomes;
        const char* cap;
        const char* scaleTop;
        std::vector<bool> capped;
    };
    // The first three caps equal twice the mean income: (100 + 100 + 10000) / 3 = 3400, doubled to
    // 6800. The scale top is the maximum plus 2 %, but never above the cap: 150 gives 153, while
    // 300 would give 306 and is held at 300. With nothing positive the cap is 1000 and the scale
    // top 0.
    const Case cases[] = {
        {"one exceptional month is capped",
         {100, 100, 10000},
         "6800",
         "6800",
         {false, false, true}},
        {"the maximum below the cap gets headroom", {100, 150}, "250", "153", {false, false}},
        {"the maximum at the cap is not capped",
         {300, 100, 50},
         "300",
         "300",
         {false, false, false}},
        {"nothing positive", {0, -5}, "1000", "0", {false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto layout = projectionChartLayout(incomes(c.incomes), ChartMode::all);
        EXPECT_EQ(layout.cap, dec(c.cap));
        EXPECT_EQ(layout.scaleTop, dec(c.scaleTop));
        std::vector<bool> capped;
        // A group can be empty when no series is shown, so that is tested before its first bar,
        // the income bar, is read.
        for (const auto& group : layout.groups)
            capped.push_back(!group.empty() && group.front().capped);
        EXPECT_EQ(capped, c.capped);
    }
    const auto capped = projectionChartLayout(incomes({100, 100, 10000}), ChartMode::all);
    // The month of 10000 is drawn at the cap and fills the full height; the capped flag is what
    // tells it from a bar that really ends there.
    EXPECT_EQ(capped.groups[2].front().drawn, Decimal(6800));
    EXPECT_DOUBLE_EQ(capped.heightFraction(capped.groups[2].front()), 1.0);
}

TEST(ProjectionChartScale, ModesHideSeriesButTheScaleFollowsBoth) {
    std::vector<ChartMark> marks{{Day(2026, 1, 1), Decimal(0), Decimal(500)},
                                 {Day(2026, 2, 1), Decimal(0), Decimal(700)}};
    // The marks hold expenses only, so hiding the expense leaves no bars, yet there is still a
    // group for each mark. The scale top comes from the hidden expense, 700 plus 2 %, so switching
    // modes does not rescale the chart.
    const auto incomeOnly = projectionChartLayout(marks, ChartMode::incomeOnly);
    EXPECT_FALSE(incomeOnly.showsIncome);
    EXPECT_FALSE(incomeOnly.showsExpense);
    EXPECT_TRUE(incomeOnly.groups[0].empty());
    EXPECT_EQ(incomeOnly.scaleTop, Decimal(714));

    marks[0].income = Decimal(100);
    const auto all = projectionChartLayout(marks, ChartMode::all);
    ASSERT_EQ(all.groups[1].size(), 2u);
    // One positive income in January shows the income series for the whole chart, so February gets
    // an income bar of 0 and the bars stay aligned.
    EXPECT_EQ(all.groups[1][0], (ChartBar{true, Decimal(0), false}));

    const auto empty = projectionChartLayout({}, ChartMode::all);
    EXPECT_EQ(empty.scaleTop, Decimal(0));
    EXPECT_TRUE(empty.groups.empty());
}

TEST(ProjectionChartLabels, YearBoundaryWeights) {
    // Twelve months from August 2026 run to July 2027 and cross one new year.
    const auto layout = projectionChartLayout(incomes(std::vector<int>(12, 10)), ChartMode::all);
    ASSERT_TRUE(layout.yearBoundary);
    EXPECT_EQ(*layout.yearBoundary, Day(2027, 1, 1));
    // Months before the boundary are bold and those from January on are not. Without a boundary
    // each label is bold, so the same July changes weight.
    EXPECT_TRUE(isBoldMonthLabel(Day(2026, 12, 1), layout.yearBoundary));
    EXPECT_FALSE(isBoldMonthLabel(Day(2027, 1, 1), layout.yearBoundary));
    EXPECT_FALSE(isBoldMonthLabel(Day(2027, 7, 1), layout.yearBoundary));
    EXPECT_TRUE(isBoldMonthLabel(Day(2027, 7, 1), std::nullopt));
    EXPECT_EQ(projectionChartLayout(incomes({1}), ChartMode::all).yearBoundary, std::nullopt);
}

TEST(ProjectionChartMarks, FoldedFromTheFrame) {
    const Day march(2026, 3, 1), april(2026, 4, 1), may(2026, 5, 1);
    // Income and withdrawal add up on one side, 1000 + 200, expense and contribution on the other,
    // 300 + 500. Tax counts on neither side, but April still gets its mark, at zero. May has no
    // amount and gets no mark.
    const auto marks = chartMarks(frame({{march, "1000", "income"},
                                         {march, "200", "withdrawal"},
                                         {march, "300", "expense"},
                                         {march, "500", "contribution"},
                                         {april, "80", "tax"},
                                         {may, std::nullopt, "income"}}));
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0], (ChartMark{march, 1200, 800}));
    EXPECT_EQ(marks[1], (ChartMark{april, 0, 0}));
    EXPECT_TRUE(hasPositiveAmount(marks));
    EXPECT_FALSE(hasPositiveAmount({marks[1]}));

    // Without a group column the amounts cannot be told apart as income or expense, so no marks
    // are made.
    const SeriesFrame ungrouped({march}, {Decimal(5)}, std::nullopt,
                                ScalarKind::money(Currency::USD),
                                {SeriesFrame::Column::day, SeriesFrame::Column::value});
    EXPECT_TRUE(chartMarks(ungrouped).empty());
}

TEST(ProjectionChartMarks, SamplesAndAxis) {
    // Samples start on the first day of the given month, whatever the day, and run for twelve
    // months into the next year.
    const auto samples = sampleChartMarks(Day(2026, 11, 20));
    ASSERT_EQ(samples.size(), 12u);
    EXPECT_EQ(samples[0], (ChartMark{Day(2026, 11, 1), 5000, 3900}));
    EXPECT_EQ(samples[11], (ChartMark{Day(2027, 10, 1), 5000, 4000}));

    // The steps are round numbers and the last value stays at or below the scale top: 150 under
    // 153, 6000 under 6800. A scale of 0 still has its base line.
    EXPECT_EQ(chartAxisValues(153), (std::vector<double>{0, 50, 100, 150}));
    EXPECT_EQ(chartAxisValues(6800), (std::vector<double>{0, 2000, 4000, 6000}));
    EXPECT_EQ(chartAxisValues(0), (std::vector<double>{0}));
    // Twelve columns over a width of 1200 are 100 wide each, so 250 falls in column 2, counted
    // from 0. The right edge itself is outside.
    EXPECT_EQ(chartColumnAt(250, 1200, 12), std::optional<std::size_t>(2));
    EXPECT_EQ(chartColumnAt(1200, 1200, 12), std::nullopt);
}

// The axis of a chart of two amounts near the largest a field takes reads in trillions, and every
// label reads as the number it marks, in the user's locale.
TEST(ProjectionChartMarks, AxisLabelsReadAsTheirNumbers) {
    struct Case {
        const char* name;
        double value;
        const char* locale;
        std::string text;
    };
    // Trillions are the largest unit, so 1e15 reads 1000T. The product 0.1 * 3 * 1e6 is not
    // exactly 300000 in floating point, and the label must not show the excess digits. Unit and
    // decimal sign follow the locale, with a no-break space before the German and French units.
    const Case cases[] = {
        {"the base line", 0, "en_US", "0"},
        {"below a thousand, whole", 250, "en_US", "250"},
        {"thousands", 1500, "en_US", "1.5K"},
        {"a value summed in floating point", 0.1 * 3 * 1e6, "en_US", "300K"},
        {"millions", 1.25e6, "en_US", "1.25M"},
        {"billions", 2e9, "en_US", "2B"},
        {"trillions", 1.5e14, "en_US", "150T"},
        {"the largest amount's scale", 1e15, "en_US", "1000T"},
        {"German trillions", 1.5e14, "de_DE", "150\u00a0Bio."},
        {"French millions", 2.5e6, "fr_FR", "2,5\u00a0M"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(chartAxisText(c.value, c.locale), c.text);
    }
    // Every label of such a chart's axis is a number in trillions, none in exponent form.
    for (const double value : chartAxisValues(1999999999999999.98)) {
        SCOPED_TRACE(value);
        const std::string text = chartAxisText(value, "en_US");
        EXPECT_EQ(text.find('e'), std::string::npos);
        // The base line reads "0" without a unit, so it is exempt.
        EXPECT_TRUE(value == 0 || text.back() == 'T');
    }
}

} // namespace
} // namespace tallyfern
