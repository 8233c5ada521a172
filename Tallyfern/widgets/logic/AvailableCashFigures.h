#pragma once

// The figures of the available cash widget and its settings: the day's cash-like balances by
// subtype (credit cards lower the sum), the colour of the sum against the widget's minimum and
// target, the popover's legend, and the settings editor's toggles, thresholds and preview.
//
// Thresholds are stored as doubles (unset: 1000 and 5000) and read as doubles for colouring and
// as decimals for display. Only the seven cash subtypes ever count; the widget's own set can only
// narrow them, and an empty set narrows nothing. Plain values and pure functions.

#include "Model/Pipelines/ItemPipeline.h"
#include "Model/Records/DashboardWidget.h"
#include "Tallyfern/components/logic/InterfaceColor.h"
#include "Tallyfern/widgets/logic/NetWorthFigures.h"

#include <set>
#include <string>
#include <vector>

namespace tallyfern {

class CurrencyFormatter;

// Checking, savings, cash, brokerage cash, allocated, expected and credit card, in that order.
[[nodiscard]] const std::vector<ItemSubtype>& cashSubtypeChoices();
[[nodiscard]] const std::set<ItemSubtype>& cashDefaultSubtypes();

struct CashThresholds {
    double minimum = 1000;
    double target = 5000;
    [[nodiscard]] static CashThresholds of(const DashboardWidget& widget);
};

struct CashTotal {
    std::vector<SubtypeGroup> rows; // signed totals, largest magnitude first
    [[nodiscard]] Decimal amount() const;
};

[[nodiscard]] ItemPipeline availableCashQuery(const DashboardWidget& widget, const Day& day,
                                              Currency currency);
[[nodiscard]] CashTotal availableCashTotal(const ItemPipelineEvaluation& answer);

// Red, yellow, green or blue with blends: the transition width is a tenth of the working range
// (at least 1) and blue starts half a range past the target plus that width.
[[nodiscard]] Rgba cashLevelColor(double value, double minimum, double target);

struct BandLegendRow {
    SystemColor color = SystemColor::red;
    std::string range;
    std::string band;
};
// "Below $1,000" / "$1,000 – $5,000" / "Above $5,000", named for their bands.
[[nodiscard]] std::vector<BandLegendRow>
cashLegend(const CurrencyFormatter& formatter, Currency currency, const CashThresholds& thresholds);

struct PreviewSample {
    std::string label;
    double value = 0;
};
// "Low", "Mid", "Target", "Above" for the editor's amounts as entered (not clamped).
[[nodiscard]] std::vector<PreviewSample> cashPreviewSamples(double minimum, double target);

// The settings editor: a subtype's toggle reads the widget's set (or the default set when unset);
// switching one stores the whole resulting set.
[[nodiscard]] bool isCashSubtypeIncluded(const DashboardWidget& widget, ItemSubtype subtype);
void setCashSubtypeIncluded(DashboardWidget& widget, ItemSubtype subtype, bool included);
// Stores both thresholds; a negative amount or one that is not a number is stored as 0.
void writeCashThresholds(DashboardWidget& widget, const Decimal& minimum, const Decimal& target);
[[nodiscard]] bool showsCashThresholdWarning(const Decimal& minimum, const Decimal& target);

} // namespace tallyfern
