/*
 * Turns market values summed per subtype into asset and liability groups, a net worth, and a short
 * list of rows that adds up to it. netWorthQuery asks for the sums and netWorthBreakdown splits
 * the answer into two sorted sides. breakdownListGroups then merges the sides, and breakdownGrid
 * cuts the merged list to the rows that fit. Group totals are held as netWorthGroupAmount returns
 * them, and netWorthContribution turns them into signed shares, so groups meant for the grid must
 * come through netWorthBreakdown. The history pair is separate: one function builds the query, the
 * other reads its answer.
 */
#include "Tallyfern/widgets/logic/NetWorthFigures.h"

#include "Tallyfern/widgets/logic/WidgetTexts.h"

#include "Model/Records/CurrencyFormatter.h"

#include <algorithm>

namespace tallyfern {

namespace {

Decimal sumOf(const std::vector<SubtypeGroup>& groups) {
    Decimal total;
    for (const auto& group : groups)
        total = total + group.total;
    return total;
}

// Equal totals keep the order they arrive in, so in the merged list an asset stays ahead of a
// liability of the same size.
void largestFirst(std::vector<SubtypeGroup>& groups) {
    std::stable_sort(
        groups.begin(), groups.end(),
        [](const SubtypeGroup& a, const SubtypeGroup& b) { return a.total > b.total; });
}

} // namespace

std::vector<SubtypeGroup> subtypeGroups(const ItemPipelineEvaluation& answer, bool magnitude) {
    std::vector<SubtypeGroup> groups;
    for (const auto& row : answer.allocations()) {
        if (row.keys.size() != 1 || row.count <= 0)
            continue;
        const auto subtype = itemSubtypeFromCode(row.keys.front());
        if (!subtype)
            continue;
        groups.push_back({*subtype, magnitude ? row.value.abs() : row.value, row.count});
    }
    return groups;
}

Decimal NetWorthBreakdown::totalAssets() const {
    return sumOf(assetGroups);
}
Decimal NetWorthBreakdown::totalLiabilities() const {
    return sumOf(liabilityGroups);
}

// Goes through netWorthContribution for both sides instead of subtracting the totals here, so the
// sign rule stays in one place. Assets of 500 and -20 with a debt of 300 give 180.
Decimal NetWorthBreakdown::netWorth() const {
    Decimal total;
    for (const auto* side : {&assetGroups, &liabilityGroups}) {
        for (const auto& group : *side)
            total += netWorthContribution(group.subtype, group.total);
    }
    return total;
}

// Adds amounts after shownAmount has shortened them. Two groups of 10.40 that each show as 10
// total 20 here, where totalAssets would give 20.80.
Decimal shownSideTotal(const std::vector<SubtypeGroup>& groups, Currency currency) {
    Decimal total;
    for (const auto& group : groups)
        total += shownAmount(currency, group.total, false);
    return total;
}

bool isNetWorthLiability(ItemSubtype subtype) {
    return isLiabilityKind(subtype);
}

ItemPipeline netWorthQuery(const DashboardWidget& widget, const Day& day, Currency currency) {
    ItemPipeline query = widgetItemQuery(Timeframe::day(day), currency);
    query.filter = widget.configurationFilter();
    query.groupBy = ItemPipelineGroupBy::column(ItemPipelineColumn::subtype);
    query.aggregate = ItemAggregate::sum(ItemPipelineColumn::marketValue);
    return query;
}

NetWorthBreakdown netWorthBreakdown(const ItemPipelineEvaluation& answer) {
    NetWorthBreakdown breakdown;
    for (auto& group : subtypeGroups(answer, false)) {
        // Converted before the group is filed and sorted, so the order follows the converted
        // totals. The side depends on the subtype alone: an overdrawn account stays among the
        // assets with its negative total.
        group.total = netWorthGroupAmount(group.subtype, group.total);
        (isNetWorthLiability(group.subtype) ? breakdown.liabilityGroups : breakdown.assetGroups)
            .push_back(group);
    }
    largestFirst(breakdown.assetGroups);
    largestFirst(breakdown.liabilityGroups);
    return breakdown;
}

ItemPipeline netWorthHistoryQuery(const Day& today, Currency currency) {
    ItemPipeline query = widgetItemQuery(Timeframe::trailingYears(1, today), currency);
    query.aggregate = ItemAggregate::sum(ItemPipelineColumn::marketValue);
    return query;
}

std::vector<SparklinePoint> netWorthHistoryPoints(const ItemPipeline& query,
                                                  const ItemPipelineEvaluation& answer) {
    std::vector<SparklinePoint> points;
    const SeriesFrame* frame = answer.asSeries();
    // The range comes from the query, so pass the same query that produced the answer; otherwise
    // the slots cover the wrong days.
    const auto range = query.timeframe.asRange();
    if (!frame || !range)
        return points;
    const auto samples = frame->sampled(kNetWorthHistorySlots, *range);
    for (std::size_t index = 0; index < samples.size(); ++index) {
        // Slots without a value are skipped but not closed up: values in slots 0 and 3 give points
        // at 0 and 3.
        if (samples[index])
            points.push_back({static_cast<int>(index), samples[index]->toDouble()});
    }
    return points;
}

std::vector<SubtypeGroup> breakdownListGroups(const NetWorthBreakdown& breakdown) {
    std::vector<SubtypeGroup> groups = breakdown.assetGroups;
    groups.insert(groups.end(), breakdown.liabilityGroups.begin(), breakdown.liabilityGroups.end());
    // Sorted again because two sorted halves do not make a sorted whole. The order uses unsigned
    // debts, so a debt of 900 precedes an asset of 500.
    largestFirst(groups);
    return groups;
}

std::vector<int> breakdownRowCandidates(std::size_t groupCount) {
    if (groupCount == 0)
        return {1};
    // 12 groups give 8 down to 3, 5 groups give 5, 4, 3, and 2 groups give only 2.
    const int largest = static_cast<int>(std::min<std::size_t>(groupCount, 8));
    const int smallest = std::min(static_cast<int>(groupCount), 3);
    std::vector<int> candidates;
    for (int rows = largest; rows >= smallest; --rows)
        candidates.push_back(rows);
    return candidates;
}

std::vector<BreakdownListRow> breakdownGrid(const std::vector<SubtypeGroup>& groups, int rowCount) {
    // Each row shows what its groups add to net worth, so a liability reads as a negative amount
    // and the rows, the folded ones included, add up to the net worth beside them.
    const auto signedTotal = [](const SubtypeGroup& group) {
        return netWorthContribution(group.subtype, group.total);
    };
    std::vector<BreakdownListRow> rows;
    // A row count of zero or less counts as one, which also keeps shown - 1 below from wrapping
    // around.
    const auto shown = static_cast<std::size_t>(std::max(rowCount, 1));
    if (shown >= groups.size()) {
        for (const auto& group : groups)
            rows.push_back({group.subtype, 0, signedTotal(group)});
        return rows;
    }
    // One row is held back for the fold. With 10 groups and 4 rows, three groups are listed and
    // seven fold. At least two always fold, because a single leftover would have fitted in that
    // row.
    for (std::size_t index = 0; index + 1 < shown; ++index)
        rows.push_back({groups[index].subtype, 0, signedTotal(groups[index])});
    BreakdownListRow more;
    for (std::size_t index = shown - 1; index < groups.size(); ++index) {
        more.amount += signedTotal(groups[index]);
        ++more.foldedCount;
    }
    rows.push_back(more);
    return rows;
}

} // namespace tallyfern
