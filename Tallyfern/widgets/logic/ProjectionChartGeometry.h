#pragma once

// The geometry of the twelve-month chart: months of income and expense folded from a projection
// frame, the scale (capped at twice the mean positive amount, so that one exceptional month cannot
// flatten the others), the bars with the ones cut at the top marked as capped, the month where a
// new year begins, the value marks of the Y axis and which bar group lies under a point.
//
// Amounts are decimal; drawing fractions are doubles computed from them. Taxes never enter the
// chart; withdrawals count as income and contributions as expenses. Plain values and pure
// functions.

#include "Model/Pipelines/SeriesFrame.h"
#include "Model/Scheduling/Day.h"
#include "Platform/Decimal.h"

#include <optional>
#include <string>
#include <vector>

namespace tallyfern {

struct ChartMark {
    Day month; // the first day of the month
    Decimal income;
    Decimal expense;
    friend bool operator==(const ChartMark&, const ChartMark&) = default;
};

enum class ChartMode { all, incomeOnly, expenseOnly };

struct ChartBar {
    bool income = true;
    Decimal drawn;       // at most the scale's top; 0 for an empty slot
    bool capped = false; // the amount was cut at the top
    friend bool operator==(const ChartBar&, const ChartBar&) = default;
};

struct ProjectionChartLayout {
    Decimal averagePositive;
    Decimal cap;
    Decimal maxAmount;
    Decimal scaleTop;
    bool showsIncome = false;
    bool showsExpense = false;
    std::optional<Day> yearBoundary;
    // One group per mark: the income slot, then the expense slot, each only when its series is
    // shown; no slots when neither is.
    std::vector<std::vector<ChartBar>> groups;

    // The bar's height as a fraction of the plot (0 when the scale is empty).
    [[nodiscard]] double heightFraction(const ChartBar& bar) const;
};

[[nodiscard]] ProjectionChartLayout projectionChartLayout(const std::vector<ChartMark>& marks,
                                                          ChartMode mode);
// Month labels are bold before the year boundary (all of them without one).
[[nodiscard]] bool isBoldMonthLabel(const Day& month, const std::optional<Day>& yearBoundary);
// The months of a projection frame in order of first appearance; none without a group column.
[[nodiscard]] std::vector<ChartMark> chartMarks(const SeriesFrame& frame);
// Twelve sample months from the given month, drawn faded when the scope has nothing to project.
[[nodiscard]] std::vector<ChartMark> sampleChartMarks(const Day& firstMonth);
// Whether any mark has a positive income or expense.
[[nodiscard]] bool hasPositiveAmount(const std::vector<ChartMark>& marks);
// Round values from 0 up to the scale's top (1, 2 or 5 times a power of ten apart, about four
// steps); just 0 for an empty scale.
[[nodiscard]] std::vector<double> chartAxisValues(double scaleTop);
// A value's label on the axis, in the locale's short compact form with up to three significant
// digits ("250", "1.5K", "150T" in English; "150 Bio." in German), so that millions, billions and
// trillions read as the number they are.
[[nodiscard]] std::string chartAxisText(double value, const std::string& localeId);
// The index of the month whose column holds x in a plot of `width` split evenly among `count`.
[[nodiscard]] std::optional<std::size_t> chartColumnAt(double x, double width, std::size_t count);

} // namespace tallyfern
