/*
 * Measures how far projected income exceeds expenses and prepares that figure for display and for
 * the settings editor. bufferRatio reads the totals of a SeriesFrame and yields a fraction,
 * whereas bufferColor and bufferPopover take a percentage, so the ratio must be multiplied by 100
 * in between. The popover reads its money rows from the frame again but shows the percentage it is
 * given, so both must come from the same frame and tax mode.
 */
#include "Tallyfern/widgets/logic/IncomeBufferFigures.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Tallyfern/widgets/logic/ProjectionFigures.h"
#include "Tallyfern/widgets/logic/WidgetTexts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace tallyfern {

namespace {

std::string printed(const char* format, double value) {
    // Longer output is cut to 63 characters and the terminator. The format must consume exactly
    // one double.
    std::array<char, 64> buffer{};
    std::snprintf(buffer.data(), buffer.size(), format, value);
    return buffer.data();
}

} // namespace

BufferThresholds BufferThresholds::of(const DashboardWidget& widget) {
    return {widget.minimum.value_or(10), widget.target.value_or(20)};
}

bool isAfterTaxBuffer(const DashboardWidget& widget) {
    return widget.taxMode.value_or(WidgetTaxMode::beforeTax) == WidgetTaxMode::afterTax;
}

std::optional<Decimal> bufferRatio(const SeriesFrame& frame, bool afterTax) {
    const Decimal expenses = frame.total(projectionExpenseKeys());
    // Guards the division below.
    if (!(expenses > Decimal(0)))
        return std::nullopt;
    Decimal income = frame.total(projectionIncomeKeys());
    if (afterTax)
        income = income - frame.total(kProjectionTaxKey);
    // Checked after the tax is taken off, so income that tax uses up gives no ratio. Income 60000,
    // expenses 48000 and tax 6000 give 0.25 before tax and 0.125 after it.
    if (!(income > Decimal(0)))
        return std::nullopt;
    return (income - expenses) / expenses;
}

Rgba bufferColor(double percent, double minimum, double target) {
    // Width and offset are fixed percentage points here, whereas cashLevelColor scales them with
    // the range.
    return bandColor(percent, minimum, target, kBufferTransitionWidth, kBufferNextOffset);
}

std::string bufferThresholdText(double threshold) {
    // Rounded to one decimal at most: 12.96 prints as "13.0".
    return printed(threshold == std::trunc(threshold) ? "%.0f" : "%.1f", threshold);
}

BufferPopover bufferPopover(const DashboardWidget& widget, const SeriesFrame& frame, double percent,
                            const CurrencyFormatter& formatter, Currency currency) {
    const bool afterTax = isAfterTaxBuffer(widget);
    BufferPopover popover;
    popover.title = afterTax ? "After Tax Buffer" : "Income Buffer";
    popover.description =
        afterTax ? "How much your projected after-tax income exceeds expenses over the next 12 "
                   "months.\n(income \u2212 tax \u2212 expenses) \u00F7 expenses"
                 : "How much your projected income exceeds expenses over the next 12 "
                   "months.\n(income \u2212 expenses) \u00F7 expenses";
    const auto money = [&](const Decimal& amount) {
        return formatter.format(currency, amount, false);
    };
    // Income is shown before tax in both modes; the tax gets a row of its own.
    popover.rows.emplace_back("Income", money(frame.total(projectionIncomeKeys())));
    popover.rows.emplace_back("Expenses", money(frame.total(projectionExpenseKeys())));
    const Decimal taxes = frame.total(kProjectionTaxKey);
    if (afterTax && taxes > Decimal(0))
        popover.rows.emplace_back("Taxes", money(taxes));
    popover.bufferText = WidgetTexts::signedPercentOneDecimal(percent);
    return popover;
}

std::vector<BandLegendRow> bufferLegend(const BufferThresholds& thresholds) {
    const std::string minimum = bufferThresholdText(thresholds.minimum);
    const std::string target = bufferThresholdText(thresholds.target);
    return {
        {SystemColor::red, "Below " + minimum + "%", "Under minimum"},
        {SystemColor::yellow, minimum + "% \u2013 " + target + "%", "Working range"},
        {SystemColor::green, "Above " + target + "%", "Target met"},
    };
}

SliderRange bufferMinimumRange(const BufferThresholds& thresholds) {
    // The minimum stays at least 1 below the target: a target of 20 gives 0 to 19. The floor of 1
    // keeps the slider from having an empty range when the target is 1 or less.
    return {0, std::max(thresholds.target - 1, 1.0)};
}

SliderRange bufferTargetRange(const BufferThresholds& thresholds) {
    // The counterpart of bufferMinimumRange: a minimum of 10 gives 11 to 100.
    return {std::max(thresholds.minimum + 1, 1.0), 100};
}

std::string bufferWholePercent(double threshold) {
    // Truncated first because "%.0f" rounds: 12.7 gives "12%", not "13%".
    return printed("%.0f", std::trunc(threshold)) + "%";
}

std::vector<PreviewSample> bufferPreviewSamples(const BufferThresholds& thresholds) {
    const double m = thresholds.minimum, t = thresholds.target;
    // 10 and 20 give 5, 15, 20 and 25; the last step is a fixed 5 points.
    return {{"Low", m * 0.5}, {"Mid", (m + t) * 0.5}, {"Target", t}, {"Above", t + 5}};
}

} // namespace tallyfern
