#pragma once

// The figures of the projection value widgets (yearly or monthly income, expenses and taxes): the
// twelve-month projection query they share with the buffer and the chart, the key sets of its
// frame, which state a widget is in (empty, loading, no projection, a figure), the figure and its
// title, and the rows of the projection summary popover.
//
// Figures are totals over all twelve months of the frame; a monthly figure is the total ÷ 12 in
// decimal arithmetic, rounded only by the formatter. The popover always summarises the whole
// frame, whatever the widget's own metric. Plain values and pure functions.

#include "Model/Pipelines/PaymentPipeline.h"
#include "Model/Projection/ProjectionPipeline.h"
#include "Model/Records/DashboardWidget.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tallyfern {

class CurrencyFormatter;

// All of today's items in the currency, projected twelve calendar months from the first of
// today's month under the scenario's tax profile, without projection rules.
[[nodiscard]] ProjectionPipeline twelveMonthProjection(Currency currency, const Day& today,
                                                       const std::optional<TaxProfile>& taxProfile);

[[nodiscard]] const std::set<std::string>& projectionIncomeKeys();  // income, withdrawal
[[nodiscard]] const std::set<std::string>& projectionExpenseKeys(); // expense, contribution
inline constexpr const char* kProjectionTaxKey = "tax";

enum class ProjectionValueKind { income, expenses, taxes };

// What a projection value widget shows in place of a figure.
enum class ProjectionPlaceholder {
    none,        // a figure
    noDataPast,  // "No data" (a past day without items of the kind)
    addItems,    // the kind's add button, or the taxes widget's "Add income items"
    loading,     // a progress indicator
    noProjection // the kind's no-projection hint
};

struct ProjectionValue {
    ProjectionPlaceholder placeholder = ProjectionPlaceholder::none;
    std::string title;
    Decimal figure;
};

// Before any query: the empty state when the scope has no items of the kind, else none.
[[nodiscard]] std::optional<ProjectionPlaceholder>
projectionItemsPlaceholder(ProjectionValueKind kind, bool hasItems, bool pastDay);
[[nodiscard]] ProjectionValue projectionValue(ProjectionValueKind kind,
                                              const DashboardWidget& widget,
                                              const ProjectionPipelineEvaluation& answer);
[[nodiscard]] std::string projectionTitle(ProjectionValueKind kind, const DashboardWidget& widget);
// "No projected income" / "No projected expenses" / "No projected taxes".
[[nodiscard]] std::string projectionNoProjectionHint(ProjectionValueKind kind);

struct SummaryRow {
    std::string label;
    std::string amount;
    std::string monthly; // "$83/mo"
    bool emphasised = false;
};
struct ProjectionSummary {
    std::vector<SummaryRow> rows; // Income, Expenses and (when positive) Taxes
    SummaryRow afterTax;
};
[[nodiscard]] ProjectionSummary
projectionSummary(const SeriesFrame& frame, const CurrencyFormatter& formatter, Currency currency);

// The income remaining this month: occurrences of the items whose payment category is income,
// from the first to the last day of today's month; today's and later ones remain.
[[nodiscard]] PaymentPipeline currentMonthIncomePipeline(Currency currency, const Day& today);
struct MonthIncome {
    Decimal received;
    Decimal remaining;
    [[nodiscard]] Decimal total() const { return received + remaining; }
};
[[nodiscard]] MonthIncome monthIncome(const std::vector<PaymentOccurrence>& occurrences,
                                      const Day& today);
struct MonthIncomeRow {
    std::string label;
    std::string amount;
    bool emphasised = false;
};
// "Received" (only when positive) and "Remaining" before the divider, then "Total".
[[nodiscard]] std::vector<MonthIncomeRow>
monthIncomeRows(const MonthIncome& income, const CurrencyFormatter& formatter, Currency currency);

} // namespace tallyfern
