#pragma once

// The figures of the income buffer widget and its settings: by how much the twelve-month income
// (after tax in after-tax mode) exceeds the expenses, as a ratio of the expenses; its colour
// against the widget's minimum and target percentages; the popover's rows and legend; and the
// settings editor's slider ranges, labels and preview.
//
// The ratio is decimal; it becomes a double only for display and colour (p = ratio × 100). No
// ratio without positive expenses and positive income. Thresholds are stored as doubles (unset: 10
// and 20). Plain values and pure functions.

#include "Model/Pipelines/SeriesFrame.h"
#include "Model/Records/DashboardWidget.h"
#include "Tallyfern/widgets/logic/AvailableCashFigures.h"

#include <optional>
#include <string>
#include <vector>

namespace tallyfern {

class CurrencyFormatter;

inline constexpr double kBufferTransitionWidth = 1.25;
inline constexpr double kBufferNextOffset = 5;

struct BufferThresholds {
    double minimum = 10;
    double target = 20;
    [[nodiscard]] static BufferThresholds of(const DashboardWidget& widget);
};

[[nodiscard]] bool isAfterTaxBuffer(const DashboardWidget& widget);
[[nodiscard]] std::optional<Decimal> bufferRatio(const SeriesFrame& frame, bool afterTax);
[[nodiscard]] Rgba bufferColor(double percent, double minimum, double target);
// "10" for a whole number, "12.5" otherwise.
[[nodiscard]] std::string bufferThresholdText(double threshold);

struct BufferPopover {
    std::string title;
    std::string description;
    std::vector<std::pair<std::string, std::string>> rows; // Income, Expenses, [Taxes]
    std::string bufferText;
};
[[nodiscard]] BufferPopover bufferPopover(const DashboardWidget& widget, const SeriesFrame& frame,
                                          double percent, const CurrencyFormatter& formatter,
                                          Currency currency);
[[nodiscard]] std::vector<BandLegendRow> bufferLegend(const BufferThresholds& thresholds);

// The settings editor.
struct SliderRange {
    double low = 0;
    double high = 0;
    friend bool operator==(const SliderRange&, const SliderRange&) = default;
};
[[nodiscard]] SliderRange bufferMinimumRange(const BufferThresholds& thresholds);
[[nodiscard]] SliderRange bufferTargetRange(const BufferThresholds& thresholds);
// The threshold with its fraction dropped, then "%".
[[nodiscard]] std::string bufferWholePercent(double threshold);
[[nodiscard]] std::vector<PreviewSample> bufferPreviewSamples(const BufferThresholds& thresholds);

} // namespace tallyfern
