// Evaluation of an item query: filtering, grouping, aggregation, allocation and
// ordering of the rows of one answer of the row source.

#include "Model/Pipelines/ItemPipeline.h"

#include "Model/Pipelines/ItemPipelineBuckets.h"
#include "Model/Pipelines/SortingPolicy.h"
#include "Model/Pipelines/TwelveMonthTotals.h"

namespace tallyfern {

namespace {

const ItemSnapshot& rowOf(const ItemSnapshotRef& row) {
    return *row;
}
const ItemSnapshot& rowOf(const ItemSnapshot* row) {
    return *row;
}

// The reduction of the rows, and how many of them had a value in the reduced
// column.
struct Reduction {
    std::optional<Decimal> value;
    std::size_t contributing = 0;
};

template <class Row>
Reduction reduce(const ItemAggregate& aggregate, const std::vector<Row>& rows,
                 TwelveMonthMemo& memo) {
    AggregateReducer reducer(aggregate.aggregateCase());
    const std::optional<ItemPipelineNumericColumn> numeric =
        aggregate.column() ? numericColumn(*aggregate.column()) : std::nullopt;
    if (aggregate.isCount() || !numeric) {
        // count reads no value; a text column (never evaluated through evaluate())
        // has none to read.
        return {reducer.result(rows.size()), aggregate.isCount() ? rows.size() : 0};
    }
    for (const Row& row : rows) {
        if (const std::optional<Decimal> number = value(*numeric, rowOf(row), &memo)) {
            reducer.add(*number);
        }
    }
    return {reducer.result(rows.size()), reducer.presentCount()};
}

// Rows of a stored snapshot that the query keeps, as plain pointers: a series
// may walk hundreds of thousands of shared rows, and pointers cost no reference
// counting.
std::vector<const ItemSnapshot*> keptRows(const ItemSnapshotRows& rows, Currency currency,
                                          const ItemPipelineFilter& filter) {
    std::vector<const ItemSnapshot*> kept;
    kept.reserve(rows.size());
    for (const ItemSnapshotRef& row : rows) {
        if (row && row->currency() == currency && matches(filter, *row)) {
            kept.push_back(row.get());
        }
    }
    return kept;
}

std::string joinedKeys(const std::vector<std::string>& keys) {
    std::string text;
    for (std::size_t index = 0; index < keys.size(); ++index) {
        if (index > 0) {
            text += '+';
        }
        text += keys[index];
    }
    return text;
}

const std::vector<std::string>& keysOfAllocation(const Allocation& allocation) {
    return allocation.keys;
}

} // namespace

ItemPipeline::Evaluation ItemPipeline::evaluate(const ItemSnapshotProvider& provider) const {
    if (!validate().empty() || reducesTextColumn()) {
        return Evaluation::unavailable();
    }
    const ItemSnapshotProvider::Answer answer = provider.rows(timeframe);
    if (const auto* point = answer.asPoint()) {
        return Evaluation::point(evaluatePoint(*point->items), point->resolvedDay);
    }
    if (const auto* series = answer.asSeries()) {
        // A series answer to a query without an aggregate has no frame to give.
        if (!aggregate) {
            return Evaluation::unavailable();
        }
        return Evaluation::series(evaluateSeries(series->entries));
    }
    return answer.asLoading() == Loading::loading ? Evaluation::loading()
                                                  : Evaluation::unavailable();
}

ItemPipeline::Result ItemPipeline::evaluatePoint(const ItemSnapshotRows& input) const {
    ItemSnapshotRows rows = filterRows(input);
    TwelveMonthMemo memo;
    if (!groupBy) {
        if (!aggregate) {
            return Result::items(std::move(rows));
        }
        return Result::scalar(reduce(*aggregate, rows, memo).value,
                              aggregate->scalarKind(currency));
    }

    std::vector<Bucket<ItemSnapshotRef>> buckets = bucketRows(rows, *groupBy);
    if (!aggregate) {
        return Result::buckets(SortingPolicy::sorted(
            std::move(buckets), groupSort, groupSortDescending,
            [](const Bucket<ItemSnapshotRef>& bucket) -> const std::vector<std::string>& {
                return bucket.keys;
            },
            [](const Bucket<ItemSnapshotRef>&) { return std::optional<Decimal>(); }));
    }

    std::vector<Allocation> allocations;
    allocations.reserve(buckets.size());
    Decimal total;
    for (Bucket<ItemSnapshotRef>& bucket : buckets) {
        const Reduction reduction = reduce(*aggregate, bucket.rows, memo);
        Allocation allocation{std::move(bucket.keys), reduction.value.value_or(Decimal(0)),
                              static_cast<std::int64_t>(reduction.contributing), Decimal(0)};
        total += allocation.value;
        allocations.push_back(std::move(allocation));
    }
    if (!total.isZero()) {
        for (Allocation& allocation : allocations) {
            allocation.percent = allocation.value / total;
        }
    }
    Allocation::balancePercents(allocations);
    return Result::allocations(SortingPolicy::sorted(
        std::move(allocations), groupSort, groupSortDescending, keysOfAllocation,
        [](const Allocation& allocation) { return std::optional<Decimal>(allocation.value); }));
}

SeriesFrame
ItemPipeline::evaluateSeries(const std::vector<ItemSnapshotProvider::SeriesEntry>& entries) const {
    const ScalarKind kind =
        aggregate ? aggregate->scalarKind(currency) : ScalarKind::money(currency);
    std::vector<Day> days;
    std::vector<std::optional<Decimal>> values;
    if (!aggregate) {
        return SeriesFrame(std::move(days), std::move(values), std::nullopt, kind,
                           {SeriesFrame::Column::day, SeriesFrame::Column::value});
    }
    static const ItemSnapshotRows kNoRows;
    TwelveMonthMemo memo;
    if (!groupBy) {
        for (const auto& entry : entries) {
            const auto rows = keptRows(entry.items ? *entry.items : kNoRows, currency, filter);
            days.push_back(entry.day);
            values.push_back(reduce(*aggregate, rows, memo).value);
        }
        return SeriesFrame(std::move(days), std::move(values), std::nullopt, kind,
                           {SeriesFrame::Column::day, SeriesFrame::Column::value});
    }

    struct Group {
        std::vector<std::string> keys;
        std::optional<Decimal> value;
    };
    std::vector<std::string> groups;
    for (const auto& entry : entries) {
        const auto rows = keptRows(entry.items ? *entry.items : kNoRows, currency, filter);
        std::vector<Group> dayGroups;
        for (auto& bucket : item_rows_detail::bucketRows(rows, *groupBy)) {
            dayGroups.push_back(
                {std::move(bucket.keys), reduce(*aggregate, bucket.rows, memo).value});
        }
        dayGroups = SortingPolicy::sorted(
            std::move(dayGroups), groupSort, groupSortDescending,
            [](const Group& group) -> const std::vector<std::string>& { return group.keys; },
            [](const Group& group) { return group.value; });
        for (Group& group : dayGroups) {
            days.push_back(entry.day);
            values.push_back(std::move(group.value));
            groups.push_back(joinedKeys(group.keys));
        }
    }
    return SeriesFrame(
        std::move(days), std::move(values), std::move(groups), kind,
        {SeriesFrame::Column::day, SeriesFrame::Column::value, SeriesFrame::Column::group});
}

} // namespace tallyfern
