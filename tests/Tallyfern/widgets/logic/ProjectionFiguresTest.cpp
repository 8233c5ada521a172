/*
 * Builds small projection frames by hand and checks the figures, titles, placeholders and popover
 * rows derived from them. Rows become a frame through the shared fixtures, answerOf wraps the
 * frame as a finished evaluation, and projectionValue or projectionSummary turns it into what is
 * shown. The month income tests start from payment lists instead and compare the totals on
 * different days. The pipelines are checked for where they begin and end, and for a validation
 * that reports nothing.
 */
#include "Tallyfern/widgets/logic/ProjectionFigures.h"

#include "WidgetFixtures.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using namespace widget_fixtures;

const Day kMarch{2026, 3, 1};
const Day kApril{2026, 4, 1};

ProjectionPipelineEvaluation answerOf(const std::vector<FrameRow>& rows) {
    return ProjectionPipelineEvaluation::frame(frame(rows));
}

// An empty field lets the tests see the defaults: without a period the titles read Yearly, and
// without a tax mode income is before tax.
DashboardWidget widgetWith(std::optional<WidgetPeriod> period,
                           std::optional<WidgetTaxMode> taxMode = std::nullopt) {
    DashboardWidget widget;
    widget.period = period;
    widget.taxMode = taxMode;
    return widget;
}

TEST(ProjectionValues, FiguresTitlesAndPlaceholders) {
    // Income takes in withdrawals, 1000 + 200 = 1200, and expenses take in contributions, 300 +
    // 500 = 800. The last row has no value and must leave the income sum unchanged.
    const auto answer = answerOf({{kMarch, "1000", "income"},
                                  {kApril, "200", "withdrawal"},
                                  {kMarch, "300", "expense"},
                                  {kApril, "500", "contribution"},
                                  {kApril, "150", "tax"},
                                  {kApril, std::nullopt, "income"}});
    struct Case {
        const char* name;
        ProjectionValueKind kind;
        DashboardWidget widget;
        const char* title;
        const char* figure;
    };
    // Monthly figures divide the whole sum by twelve, not by the two months that have rows: (1200
    // - 150) / 12 = 87.5 after tax, and 150 / 12 = 12.5 for taxes.
    const Case cases[] = {
        {"income before tax", ProjectionValueKind::income, widgetWith(std::nullopt),
         "Yearly Income", "1200"},
        {"monthly after tax", ProjectionValueKind::income,
         widgetWith(WidgetPeriod::monthly, WidgetTaxMode::afterTax), "Monthly After Tax", "87.5"},
        {"expenses with contributions", ProjectionValueKind::expenses, widgetWith(std::nullopt),
         "Yearly Expenses", "800"},
        {"monthly taxes", ProjectionValueKind::taxes, widgetWith(WidgetPeriod::monthly),
         "Monthly Taxes", "12.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto value = projectionValue(c.kind, c.widget, answer);
        EXPECT_EQ(value.placeholder, ProjectionPlaceholder::none);
        EXPECT_EQ(value.title, c.title);
        EXPECT_EQ(value.figure, dec(c.figure));
    }
    // Income of -5 and expenses of 0 both give way to a placeholder. The frame has no tax row at
    // all, yet taxes still show a plain 0.
    const auto taxesOnly = answerOf({{kMarch, "-5", "income"}, {kMarch, "0", "expense"}});
    EXPECT_EQ(projectionValue(ProjectionValueKind::income, {}, taxesOnly).placeholder,
              ProjectionPlaceholder::noProjection);
    EXPECT_EQ(projectionValue(ProjectionValueKind::expenses, {}, taxesOnly).placeholder,
              ProjectionPlaceholder::noProjection);
    // Taxes have no zero rule.
    EXPECT_EQ(projectionValue(ProjectionValueKind::taxes, {}, taxesOnly).figure, Decimal(0));
    EXPECT_EQ(projectionValue(ProjectionValueKind::taxes, {}, taxesOnly).placeholder,
              ProjectionPlaceholder::none);
    // With no frame to sum, the state of the evaluation decides the placeholder. An unavailable
    // answer gives noProjection even for taxes, which do accept a zero sum.
    EXPECT_EQ(
        projectionValue(ProjectionValueKind::income, {}, ProjectionPipelineEvaluation::loading())
            .placeholder,
        ProjectionPlaceholder::loading);
    EXPECT_EQ(
        projectionValue(ProjectionValueKind::taxes, {}, ProjectionPipelineEvaluation::unavailable())
            .placeholder,
        ProjectionPlaceholder::noProjection);

    // With the second argument false and the third true, income gives noDataPast but taxes give
    // addItems. Once the second is true, taxes get no placeholder.
    EXPECT_EQ(projectionItemsPlaceholder(ProjectionValueKind::income, false, true),
              ProjectionPlaceholder::noDataPast);
    EXPECT_EQ(projectionItemsPlaceholder(ProjectionValueKind::expenses, false, false),
              ProjectionPlaceholder::addItems);
    EXPECT_EQ(projectionItemsPlaceholder(ProjectionValueKind::taxes, false, true),
              ProjectionPlaceholder::addItems);
    EXPECT_EQ(projectionItemsPlaceholder(ProjectionValueKind::taxes, true, true), std::nullopt);
}

TEST(ProjectionSummaryPopover, RowsAndTheAfterTaxLine) {
    // The yearly 1000 over twelve is 83.33, shown as $83. The after-tax line is income less tax,
    // 1000 - 1500 = -500; the 400 of expenses is not taken off.
    const auto summary = projectionSummary(
        frame({{kMarch, "1000", "income"}, {kMarch, "400", "expense"}, {kMarch, "1500", "tax"}}),
        formatter(), Currency::USD);
    ASSERT_EQ(summary.rows.size(), 3u);
    EXPECT_EQ(summary.rows[0].monthly, "$83/mo");
    EXPECT_EQ(summary.rows[2].label, "Taxes");
    EXPECT_EQ(summary.afterTax.label, "After Tax");
    EXPECT_EQ(summary.afterTax.amount, "-$500");
    EXPECT_TRUE(summary.afterTax.emphasised);

    // A zero tax leaves two rows instead of three, and the after-tax amount is then the full
    // income.
    const auto noTax = projectionSummary(frame({{kMarch, "1000", "income"}, {kMarch, "0", "tax"}}),
                                         formatter(), Currency::USD);
    EXPECT_EQ(noTax.rows.size(), 2u);
    EXPECT_EQ(noTax.afterTax.amount, "$1,000");
}

TEST(ProjectionQuery, TwelveMonthsFromTheFirstOfThisMonth) {
    // The months count from the first of the month, 1 March, while the starting state is taken on
    // kToday itself, 15 March.
    const auto pipeline = twelveMonthProjection(Currency::EUR, kToday, std::nullopt);
    EXPECT_EQ(pipeline.begin, kMarch);
    EXPECT_EQ(pipeline.months, 12);
    EXPECT_EQ(pipeline.from.timeframe, Timeframe::day(kToday));
    EXPECT_EQ(pipeline.from.currency, Currency::EUR);
    EXPECT_TRUE(pipeline.validate().empty());
}

PaymentOccurrence occurrence(Day day, int amount) {
    return PaymentOccurrence{day, Decimal(amount), "item", PaymentCategory::income, "p"};
}

TEST(IncomeRemaining, ReceivedBeforeTodayRemainingFromToday) {
    const Day first(2026, 3, 1);
    const std::vector<PaymentOccurrence> month{occurrence(first, 1000),
                                               occurrence(Day(2026, 3, 15), 500),
                                               occurrence(Day(2026, 3, 31), 250)};
    // A payment due today still counts as remaining, so nothing is received on the first. The row
    // for a zero received amount is left out.
    const auto onFirst = monthIncome(month, first);
    EXPECT_EQ(onFirst.received, Decimal(0));
    EXPECT_EQ(onFirst.remaining, Decimal(1750));
    const auto rows = monthIncomeRows(onFirst, formatter(), Currency::USD);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].label, "Remaining");
    EXPECT_EQ(rows[1].label, "Total");
    EXPECT_EQ(rows[1].amount, "$1,750");

    // On the 15th the 1000 is received, and the 500 due that day joins the 250 as remaining. With
    // both parts above zero, all three rows appear.
    const auto midMonth = monthIncome(month, Day(2026, 3, 15));
    EXPECT_EQ(midMonth.received, Decimal(1000));
    EXPECT_EQ(midMonth.remaining, Decimal(750));
    EXPECT_EQ(monthIncomeRows(midMonth, formatter(), Currency::USD).size(), 3u);

    const auto unavailable = monthIncomeRows(monthIncome({}, first), formatter(), Currency::USD);
    ASSERT_EQ(unavailable.size(), 2u);
    EXPECT_EQ(unavailable[0].amount, "$0");

    // A leap-year February shows that the end is the real last day of the month and not the day
    // after it.
    const auto pipeline = currentMonthIncomePipeline(Currency::USD, Day(2024, 2, 10));
    EXPECT_EQ(pipeline.range.begin(), Day(2024, 2, 1));
    EXPECT_EQ(pipeline.range.end(), Day(2024, 2, 29));
    EXPECT_TRUE(pipeline.validate().empty());
}

} // namespace
} // namespace tallyfern
