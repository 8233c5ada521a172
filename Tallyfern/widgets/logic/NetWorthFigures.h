#pragma once

// The figures of the net worth widget: the day's values grouped by item subtype into assets and
// liabilities, the compact list beside the figure (as many rows as fit, the rest folded into
// "+N more"; its rows signed, so they add up to the figure), and the year of history behind the
// medium card's sparkline.
//
// Net worth follows the one rule of Model/Snapshots/NetWorth.h, the statement's and the
// history's: a liability group's total is the amount owed (positive for a debt) and net worth
// subtracts it; every other group keeps the sign of its summed value, so an overdrawn account or
// an allocated bucket (stored negative) lowers net worth and shows as a negative amount. Answers
// that are not of the expected shape (loading, unavailable, another result) give an empty
// breakdown or no history points. Plain values and pure functions.

#include "Model/Pipelines/ItemPipeline.h"
#include "Model/Records/DashboardWidget.h"
#include "Model/Snapshots/NetWorth.h"
#include "Tallyfern/components/logic/SparklineGeometry.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tallyfern {

struct SubtypeGroup {
    ItemSubtype subtype = ItemSubtype::checking;
    Decimal total;
    std::int64_t count = 0;
    friend bool operator==(const SubtypeGroup&, const SubtypeGroup&) = default;
};

// The allocation rows of a subtype query as groups: rows with exactly one key naming a subtype
// and a count above zero, in the answer's order; `magnitude` takes each total's absolute value.
[[nodiscard]] std::vector<SubtypeGroup> subtypeGroups(const ItemPipelineEvaluation& answer,
                                                      bool magnitude);

struct NetWorthBreakdown {
    std::vector<SubtypeGroup> assetGroups;     // largest total first
    std::vector<SubtypeGroup> liabilityGroups; // largest total first

    [[nodiscard]] Decimal totalAssets() const;
    [[nodiscard]] Decimal totalLiabilities() const;
    // totalAssets − totalLiabilities, added up group by group through the net worth rule.
    [[nodiscard]] Decimal netWorth() const;
    friend bool operator==(const NetWorthBreakdown&, const NetWorthBreakdown&) = default;
};

// The "Total Assets" or "Total Liabilities" row under a side's groups: the groups' amounts as
// the popover shows them (whole units), added, so the row is what the rows above it add up to.
[[nodiscard]] Decimal shownSideTotal(const std::vector<SubtypeGroup>& groups, Currency currency);

// Credit cards, loans, mortgages and lines of credit.
[[nodiscard]] bool isNetWorthLiability(ItemSubtype subtype);

// The day's market values by subtype, under the widget's own filter.
[[nodiscard]] ItemPipeline netWorthQuery(const DashboardWidget& widget, const Day& day,
                                         Currency currency);
[[nodiscard]] NetWorthBreakdown netWorthBreakdown(const ItemPipelineEvaluation& answer);

// The summed market value over the year ending today, unfiltered.
[[nodiscard]] ItemPipeline netWorthHistoryQuery(const Day& today, Currency currency);
inline constexpr int kNetWorthHistorySlots = 52;
// The 52 weekly samples that carry a value, each keeping its slot; none unless a series.
[[nodiscard]] std::vector<SparklinePoint>
netWorthHistoryPoints(const ItemPipeline& query, const ItemPipelineEvaluation& answer);

// One row of the compact list: a group, or the row that folds the rest ("+N more").
struct BreakdownListRow {
    std::optional<ItemSubtype> subtype; // none for the more-row
    std::int64_t foldedCount = 0;       // groups folded into the more-row
    Decimal amount;                     // what the row adds to net worth: negative for a debt
    friend bool operator==(const BreakdownListRow&, const BreakdownListRow&) = default;
};

// Every group, assets and liabilities together, largest first (stable).
[[nodiscard]] std::vector<SubtypeGroup> breakdownListGroups(const NetWorthBreakdown& breakdown);
// The row counts to try, tallest first: n down to min(n, 3), at most 8; {1} for no groups.
[[nodiscard]] std::vector<int> breakdownRowCandidates(std::size_t groupCount);
// At most `rowCount` rows: when groups are left over, the last row folds them. Every row's amount
// is signed as net worth counts it, so the rows add up to the breakdown's net worth.
[[nodiscard]] std::vector<BreakdownListRow> breakdownGrid(const std::vector<SubtypeGroup>& groups,
                                                          int rowCount);

} // namespace tallyfern
