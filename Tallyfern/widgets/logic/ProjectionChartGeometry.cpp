/*
 * Turns monthly income and expense into the numbers a bar chart draws: clipped bars, a scale, axis
 * values and the column under a pointer. chartMarks collects the marks from a grouped series, and
 * sampleChartMarks makes a fixed year of them. projectionChartLayout reads all marks once to
 * settle the scale, then builds the bars, because clipping needs the final top. The functions keep
 * no state between calls.
 */
#include "Tallyfern/widgets/logic/ProjectionChartGeometry.h"

#include "Tallyfern/widgets/logic/ProjectionFigures.h"

#include <unicode/locid.h>
#include <unicode/numberformatter.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace tallyfern {

namespace {

// The last value tells whether the bar was cut. With a top of 1000, an amount of 1500 draws 1000
// and is cut, 400 draws whole, and -50 draws nothing.
ChartBar barOf(bool income, const Decimal& amount, const Decimal& scaleTop) {
    const Decimal drawn = amount < scaleTop ? amount : scaleTop;
    if (!(drawn > Decimal(0)))
        return {income, Decimal(), false};
    return {income, drawn, drawn < amount};
}

} // namespace

// The check prevents a division by zero. Bars of this layout were clipped to scaleTop, so the
// result stays between 0 and 1.
double ProjectionChartLayout::heightFraction(const ChartBar& bar) const {
    if (!(scaleTop > Decimal(0)))
        return 0;
    return (bar.drawn / scaleTop).toDouble();
}

ProjectionChartLayout projectionChartLayout(const std::vector<ChartMark>& marks, ChartMode mode) {
    ProjectionChartLayout layout;
    Decimal positiveSum;
    std::int64_t positiveCount = 0;
    bool positiveIncome = false, positiveExpense = false;
    for (const auto& mark : marks) {
        // Both sides feed the scale even when the mode hides one, so switching modes leaves the
        // scale unchanged.
        for (const Decimal* amount : {&mark.income, &mark.expense}) {
            if (*amount > Decimal(0)) {
                positiveSum = positiveSum + *amount;
                ++positiveCount;
            }
            if (*amount > layout.maxAmount)
                layout.maxAmount = *amount;
        }
        positiveIncome = positiveIncome || mark.income > Decimal(0);
        positiveExpense = positiveExpense || mark.expense > Decimal(0);
    }
    layout.averagePositive = positiveCount > 0 ? positiveSum / positiveCount : Decimal();
    layout.cap = layout.averagePositive.isZero() ? Decimal(1000) : layout.averagePositive * 2;
    // The cap of twice the average stops one outlier from flattening the rest. Amounts of 100,
    // 100, 100 and 1700 average 500, so the top is 1000 and the largest bar is cut. Amounts of 400
    // and 600 stay under the cap, and the top is 612, which leaves a little room above the tallest
    // bar.
    layout.scaleTop = layout.maxAmount < layout.cap
                          ? layout.maxAmount + layout.maxAmount * Decimal::precise("0.02")
                          : layout.cap;
    layout.showsIncome = mode != ChartMode::expenseOnly && positiveIncome;
    layout.showsExpense = mode != ChartMode::incomeOnly && positiveExpense;
    // Compares neighbours and stops at the first year change, so the marks must be in month order.
    for (std::size_t index = 1; index < marks.size(); ++index) {
        if (marks[index].month.year() > marks[index - 1].month.year()) {
            layout.yearBoundary = marks[index].month;
            break;
        }
    }
    // Each mark gets a group, even one without bars, so groups and marks share their indexes.
    for (const auto& mark : marks) {
        std::vector<ChartBar> group;
        if (layout.showsIncome)
            group.push_back(barOf(true, mark.income, layout.scaleTop));
        if (layout.showsExpense)
            group.push_back(barOf(false, mark.expense, layout.scaleTop));
        layout.groups.push_back(std::move(group));
    }
    return layout;
}

bool isBoldMonthLabel(const Day& month, const std::optional<Day>& yearBoundary) {
    return !yearBoundary || month < *yearBoundary;
}

// Adds up all rows of a month into one mark, in the order months first appear. Rows without a
// value are skipped. A row whose group is in neither key set still creates its month, with nothing
// added.
std::vector<ChartMark> chartMarks(const SeriesFrame& frame) {
    std::vector<ChartMark> marks;
    if (!frame.groups())
        return marks;
    const auto& groups = *frame.groups();
    const auto& days = frame.days();
    const auto& values = frame.values();
    const auto& incomeKeys = projectionIncomeKeys();
    const auto& expenseKeys = projectionExpenseKeys();
    for (std::size_t row = 0; row < values.size() && row < days.size() && row < groups.size();
         ++row) {
        if (!values[row])
            continue;
        auto found = std::find_if(marks.begin(), marks.end(),
                                  [&](const ChartMark& mark) { return mark.month == days[row]; });
        if (found == marks.end()) {
            // The push may move the vector's storage, so found has to be set again before it is
            // used.
            marks.push_back({days[row], {}, {}});
            found = marks.end() - 1;
        }
        if (incomeKeys.contains(groups[row]))
            found->income = found->income + *values[row];
        else if (expenseKeys.contains(groups[row]))
            found->expense = found->expense + *values[row];
    }
    return marks;
}

std::vector<ChartMark> sampleChartMarks(const Day& firstMonth) {
    static constexpr std::array<int, 12> kIncome{0,    200, -100, 150,  -50, 100,
                                                 -200, 50,  300,  -150, 100, 0};
    static constexpr std::array<int, 12> kExpense{100, -200, 300,  -100, 200, -150,
                                                  50,  400,  -100, 150,  -50, 200};
    std::vector<ChartMark> marks;
    // Stepping from the first of the month gives twelve month starts whatever day is passed in.
    // The first mark is 5000 income and 3900 expense.
    const Day start = firstMonth.monthBegin();
    for (std::size_t index = 0; index < 12; ++index) {
        marks.push_back({start.addingMonths(static_cast<std::int64_t>(index)),
                         Decimal(5000 + kIncome[index]), Decimal(3800 + kExpense[index])});
    }
    return marks;
}

bool hasPositiveAmount(const std::vector<ChartMark>& marks) {
    return std::any_of(marks.begin(), marks.end(), [](const ChartMark& mark) {
        return mark.income > Decimal(0) || mark.expense > Decimal(0);
    });
}

// Picks the smallest step of 1, 2, 5 or 10 times a power of ten that is at least a quarter of the
// top. For 612 the quarter is 153 and the step 200, giving 0, 200, 400 and 600; for 1000 it is
// 500, giving 0, 500 and 1000.
std::vector<double> chartAxisValues(double scaleTop) {
    // Written as a negation so that NaN is caught too; the logarithm below needs a positive,
    // finite value.
    if (!(scaleTop > 0) || !std::isfinite(scaleTop))
        return {0};
    const double rough = scaleTop / 4;
    const double power = std::pow(10, std::floor(std::log10(rough)));
    double step = power;
    for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
        step = factor * power;
        if (step >= rough)
            break;
    }
    std::vector<double> values;
    // The small tolerance keeps the last value when repeated adding has pushed it just past the
    // top.
    for (double value = 0; value <= scaleTop * (1 + 1e-9); value += step)
        values.push_back(value);
    return values;
}

// Columns are equally wide: at width 120 with 12 columns, x = 35 falls in column 3. The right edge
// is outside, as it would otherwise give an index equal to count.
std::optional<std::size_t> chartColumnAt(double x, double width, std::size_t count) {
    if (count == 0 || !(width > 0) || x < 0 || x >= width)
        return std::nullopt;
    return static_cast<std::size_t>(x / (width / static_cast<double>(count)));
}

std::string chartAxisText(double value, const std::string& localeId) {
    UErrorCode status = U_ZERO_ERROR;
    std::string text;
    if (std::isfinite(value)) {
        icu::number::NumberFormatter::withLocale(icu::Locale(localeId.c_str()))
            .notation(icu::number::Notation::compactShort())
            .precision(icu::number::Precision::maxSignificantDigits(3))
            .formatDouble(value, status)
            .toString(status)
            .toUTF8String(text);
    }
    // A value that is not finite skips the formatter and arrives here with empty text, to be
    // written as "0". A failed format falls back to plain whole digits.
    if (U_FAILURE(status) || text.empty()) {
        char plain[32];
        std::snprintf(plain, sizeof plain, "%.0f", std::isfinite(value) ? value : 0.0);
        return plain;
    }
    return text;
}

} // namespace tallyfern
