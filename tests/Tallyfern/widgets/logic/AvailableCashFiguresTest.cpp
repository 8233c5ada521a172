/*
 * Checks the available cash figure from the query to its display. Item snapshots pass through
 * availableCashQuery and availableCashTotal, which give signed rows per subtype and their sum; the
 * level colour, legend and preview samples are then derived from a minimum and a target. The
 * settings cases cover the other direction, where toggles and typed thresholds are written back
 * into the DashboardWidget that the query reads.
 */
#include "Tallyfern/widgets/logic/AvailableCashFigures.h"

#include "Tallyfern/widgets/logic/WidgetTexts.h"
#include "WidgetFixtures.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using namespace widget_fixtures;

// Both query and evaluation use the fixture's day and US dollars, so a case varies only the widget
// and the rows.
CashTotal totalOf(const DashboardWidget& widget, ItemSnapshotRows rows) {
    return availableCashTotal(evaluate(availableCashQuery(widget, kToday, Currency::USD), rows));
}

TEST(AvailableCash, SumsCashSubtypesLargestMagnitudeFirst) {
    const ItemSnapshotRows rows{
        balance("savings1", ItemSubtype::savings, "200"),
        balance("savings2", ItemSubtype::savings, "100"),
        balance("card", ItemSubtype::creditCard, "900"),
        balance("loan", ItemSubtype::loan, "5000"),
        balance("house", ItemSubtype::property, "300000"),
        holding("stock", ItemSubtype::stock, "ABC", "10", "10"),
    };
    const auto total = totalOf({}, rows);
    // Credit card debt counts as negative cash, and the two savings accounts merge into 200 + 100
    // = 300. The order goes by magnitude, so -900 precedes 300, and the sum is -600. Loan,
    // property and stock add nothing.
    ASSERT_EQ(total.rows.size(), 2u);
    EXPECT_EQ(total.rows[0], (SubtypeGroup{ItemSubtype::creditCard, -900, 1}));
    EXPECT_EQ(total.rows[1], (SubtypeGroup{ItemSubtype::savings, 300, 2}));
    EXPECT_EQ(total.amount(), Decimal(-600));
}

TEST(AvailableCash, TheWidgetsSetNarrowsButNeverWidens) {
    const ItemSnapshotRows rows{balance("checking", ItemSubtype::checking, "3000"),
                                balance("card", ItemSubtype::creditCard, "500"),
                                balance("loan", ItemSubtype::loan, "5000")};
    struct Case {
        const char* name;
        std::optional<std::set<ItemSubtype>> subtypes;
        Decimal amount;
    };
    // With checking and card counted, 3000 - 500 = 2500. An empty set means the same as no set,
    // not "count nothing". The loan case gives 0 because the widget's set is intersected with the
    // cash subtypes.
    const Case cases[] = {
        {"unset counts all seven", std::nullopt, 2500},
        {"empty counts all seven", std::set<ItemSubtype>{}, 2500},
        {"checking only", std::set<ItemSubtype>{ItemSubtype::checking}, 3000},
        {"a loan in the set still does not count", std::set<ItemSubtype>{ItemSubtype::loan}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DashboardWidget widget;
        widget.subtypes = c.subtypes;
        EXPECT_EQ(totalOf(widget, rows).amount(), c.amount);
    }
    EXPECT_TRUE(availableCashTotal(ItemPipelineEvaluation::loading()).rows.empty());
}

TEST(AvailableCash, LevelColourAtBandEdges) {
    const Rgba red = systemColor(SystemColor::red), yellow = systemColor(SystemColor::yellow),
               green = systemColor(SystemColor::green), blue = systemColor(SystemColor::blue);
    struct Case {
        double value, minimum, target;
        Rgba color;
    };
    // With 1000 and 5000 the span is 4000 and each blend is 400 wide, a tenth of it: red to yellow
    // is halfway at 1200, yellow to green halfway at 4800. Blue starts half a span past the
    // target, at 7000, and is full at 7400. With 100 and 100.5 the blend is held at 1 and the blue
    // one runs from 101 to 102.
    const Case cases[] = {
        {1000, 1000, 5000, red},
        {1200, 1000, 5000, interpolatedColor(red, yellow, 0.5)},
        {2500, 1000, 5000, yellow},
        {4800, 1000, 5000, interpolatedColor(yellow, green, 0.5)},
        {5000, 1000, 5000, green},
        {7000, 1000, 5000, green},
        {7200, 1000, 5000, interpolatedColor(green, blue, 0.5)},
        {7400, 1000, 5000, blue},
        {100.5, 100, 100.5, green},
        {101, 100, 100.5, green},
        {101.5, 100, 100.5, interpolatedColor(green, blue, 0.5)},
        {102, 100, 100.5, blue},
        // Thresholds in the wrong order: width 1, blue half a unit past the target plus 1.
        {5000, 6000, 5000, green},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(cashLevelColor(c.value, c.minimum, c.target), c.color);
    }
}

TEST(AvailableCash, LegendAndPreviewUseTheDashboardCurrency) {
    const auto legend = cashLegend(formatter(), Currency::USD, CashThresholds::of({}));
    ASSERT_EQ(legend.size(), 3u);
    EXPECT_EQ(legend[0].range, "Below $1,000");
    EXPECT_EQ(legend[1].range, "$1,000 \u2013 $5,000");
    EXPECT_EQ(legend[2].range, "Above $5,000");

    const auto samples = cashPreviewSamples(1000, 5000);
    // Mid is halfway between the thresholds, (1000 + 5000) / 2 = 3000, and the last sample lies
    // half a span above the target, 5000 + 2000 = 7000. The first is half the minimum, so -50
    // gives -25 below.
    ASSERT_EQ(samples.size(), 4u);
    EXPECT_EQ(samples[1].label, "Mid");
    EXPECT_EQ(samples[1].value, 3000);
    EXPECT_EQ(samples[3].value, 7000);
    // The preview is written in the currency it is given, a euro dashboard's in euros.
    EXPECT_EQ(WidgetTexts::whole(formatter(), Currency::EUR,
                                 WidgetTexts::decimalOf(cashPreviewSamples(-50, 5000)[0].value)),
              "-\u20AC25");
}

TEST(AvailableCashSettings, TogglesAndThresholds) {
    DashboardWidget widget;
    EXPECT_TRUE(isCashSubtypeIncluded(widget, ItemSubtype::creditCard));
    // No set means every cash subtype is included, so switching one off has to write out the other
    // six explicitly.
    setCashSubtypeIncluded(widget, ItemSubtype::savings, false);
    ASSERT_TRUE(widget.subtypes);
    EXPECT_EQ(widget.subtypes->size(), 6u);
    EXPECT_FALSE(isCashSubtypeIncluded(widget, ItemSubtype::savings));

    DashboardWidget thresholds;
    // A negative minimum is stored as 0. The NaN written afterwards must not reach the widget
    // either, so the minimum still reads 0.
    writeCashThresholds(thresholds, dec("-50"), Decimal(5000));
    EXPECT_EQ(thresholds.minimum, 0.0);
    EXPECT_EQ(thresholds.target, 5000.0);
    writeCashThresholds(thresholds, Decimal::nan(), Decimal(6000));
    EXPECT_EQ(thresholds.minimum, 0.0);

    // Equal thresholds already warn, as they leave no room between minimum and target.
    EXPECT_TRUE(showsCashThresholdWarning(Decimal(5000), Decimal(5000)));
    EXPECT_TRUE(showsCashThresholdWarning(Decimal(6000), Decimal(5000)));
    EXPECT_FALSE(showsCashThresholdWarning(Decimal(1000), Decimal(5000)));
}

} // namespace
} // namespace tallyfern
