#pragma once

// The query over item rows that widgets, folder pages, reports and calculators
// state and the snapshot provider evaluates: take the rows of one day (or of
// every stored snapshot day inside a range), keep those in the query's currency
// that pass the filter, and return them as rows, as ordered groups of rows, as
// each group's share of a total, as one number, or as a series over the days.
//
// | timeframe | groupBy | aggregate        | output                    |
// | day       | none    | none             | point with items          |
// | day       | none    | any              | point with a scalar       |
// | day       | set     | none             | point with buckets        |
// | day       | set     | sum              | point with allocations    |
// | range     | any     | set (sum if grouped) | series                |
// Every other shape is invalid (validate()) and evaluates to unavailable,
// without asking the row source. An aggregate other than count that names a
// text column (itemId, subtype…) passes validation, whose issues are fixed
// texts, but has no numbers to reduce: it too evaluates to unavailable without
// asking the row source.
//
// A plain value with field-wise equality and hashing (the snapshot provider
// caches evaluations by it); sets inside predicates compare and hash as sets,
// lists in order. No stored form. The evaluation is a pure function of the
// query and one answer of the row source: it keeps no state, converts no
// currency and rounds nothing. Main thread only (the row source is).

#include "Model/Pipelines/Aggregate.h"
#include "Model/Pipelines/Bucket.h"
#include "Model/Pipelines/GroupSort.h"
#include "Model/Pipelines/ItemPipelineColumn.h"
#include "Model/Records/ItemPipelineFilter.h"
#include "Model/Pipelines/ItemPipelineRows.h"
#include "Model/Pipelines/ItemSnapshotProvider.h"
#include "Model/Pipelines/Pipeline.h"
#include "Model/Pipelines/SeriesFrame.h"
#include "Model/Pipelines/Timeframe.h"
#include "Model/Pipelines/ValidationIssue.h"

#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace tallyfern {

using ItemAggregate = Aggregate<ItemPipelineColumn>;

// The outcome of an item query at one day.
class ItemPipelineResult {
public:
    struct Scalar {
        std::optional<Decimal> value;
        ScalarKind kind;
    };

    [[nodiscard]] static ItemPipelineResult items(ItemSnapshotRows rows) {
        return ItemPipelineResult(std::move(rows));
    }
    [[nodiscard]] static ItemPipelineResult buckets(std::vector<Bucket<ItemSnapshotRef>> buckets) {
        return ItemPipelineResult(std::move(buckets));
    }
    [[nodiscard]] static ItemPipelineResult allocations(std::vector<Allocation> allocations) {
        return ItemPipelineResult(std::move(allocations));
    }
    [[nodiscard]] static ItemPipelineResult scalar(std::optional<Decimal> value, ScalarKind kind) {
        return ItemPipelineResult(Scalar{std::move(value), kind});
    }

    [[nodiscard]] const ItemSnapshotRows* asItems() const {
        return std::get_if<ItemSnapshotRows>(&m_value);
    }
    [[nodiscard]] const std::vector<Bucket<ItemSnapshotRef>>* asBuckets() const {
        return std::get_if<std::vector<Bucket<ItemSnapshotRef>>>(&m_value);
    }
    [[nodiscard]] const std::vector<Allocation>* asAllocations() const {
        return std::get_if<std::vector<Allocation>>(&m_value);
    }
    [[nodiscard]] const Scalar* asScalar() const { return std::get_if<Scalar>(&m_value); }

private:
    using Variant = std::variant<ItemSnapshotRows, std::vector<Bucket<ItemSnapshotRef>>,
                                 std::vector<Allocation>, Scalar>;
    explicit ItemPipelineResult(Variant value) : m_value(std::move(value)) {}
    Variant m_value;
};

// The output of an item query: a result at the day actually read, a series, or
// no data.
class ItemPipelineEvaluation {
public:
    struct Point {
        ItemPipelineResult result;
        Day resolvedDay;
    };

    [[nodiscard]] static ItemPipelineEvaluation point(ItemPipelineResult result, Day resolvedDay) {
        return ItemPipelineEvaluation(Point{std::move(result), resolvedDay});
    }
    [[nodiscard]] static ItemPipelineEvaluation series(SeriesFrame frame) {
        return ItemPipelineEvaluation(std::move(frame));
    }
    [[nodiscard]] static ItemPipelineEvaluation unavailable() {
        return ItemPipelineEvaluation(Loading::unavailable);
    }
    [[nodiscard]] static ItemPipelineEvaluation loading() {
        return ItemPipelineEvaluation(Loading::loading);
    }

    [[nodiscard]] const Point* asPoint() const { return std::get_if<Point>(&m_value); }
    [[nodiscard]] bool isUnavailable() const { return state() == Loading::unavailable; }
    [[nodiscard]] bool isLoading() const { return state() == Loading::loading; }

    // Total accessors: what the case carries, else an empty list or nothing.
    [[nodiscard]] ItemSnapshotRows items() const;
    [[nodiscard]] std::vector<Allocation> allocations() const;
    [[nodiscard]] std::optional<Decimal> scalar() const;
    [[nodiscard]] std::optional<SeriesFrame> seriesFrame() const;
    [[nodiscard]] const SeriesFrame* asSeries() const { return std::get_if<SeriesFrame>(&m_value); }

private:
    using Variant = std::variant<Point, SeriesFrame, Loading>;
    explicit ItemPipelineEvaluation(Variant value) : m_value(std::move(value)) {}
    [[nodiscard]] std::optional<Loading> state() const;

    Variant m_value;
};

struct ItemPipeline {
    using Column = ItemPipelineColumn;
    using NumericColumn = ItemPipelineNumericColumn;
    using Filter = ItemPipelineFilter;
    using GroupBy = ItemPipelineGroupBy;
    using Result = ItemPipelineResult;
    using Evaluation = ItemPipelineEvaluation;
    using Output = ItemPipelineEvaluation;

    Timeframe timeframe;
    Filter filter;
    std::optional<GroupBy> groupBy;
    GroupSort groupSort = GroupSort::key();
    bool groupSortDescending = false;
    std::optional<ItemAggregate> aggregate;
    Currency currency = Currency::USD;

    // The issues that make the query invalid; empty when it is valid.
    [[nodiscard]] std::vector<ValidationIssue> validate() const;
    // The issues that keep the query from yielding plain rows (checked by queries
    // that carry an item query as their source of items).
    [[nodiscard]] std::vector<ValidationIssue> validateItemsShape() const;

    // Validates, asks the provider for the timeframe's rows and reduces them. The
    // answer's case, not the timeframe's, decides between point and series.
    [[nodiscard]] Evaluation evaluate(const ItemSnapshotProvider& provider) const;
    [[nodiscard]] Evaluation loadingOutput() const { return Evaluation::loading(); }
    [[nodiscard]] static bool isSettled(const Evaluation& output) {
        return !output.isLoading() && !output.isUnavailable();
    }

    // The reductions of one day's rows and of a series answer. evaluateSeries
    // needs an aggregate; without one it gives an empty frame.
    [[nodiscard]] Result evaluatePoint(const ItemSnapshotRows& rows) const;
    [[nodiscard]] SeriesFrame
    evaluateSeries(const std::vector<ItemSnapshotProvider::SeriesEntry>& entries) const;

    // The rows that are in the query's currency and pass its filter, in input
    // order.
    [[nodiscard]] ItemSnapshotRows filterRows(const ItemSnapshotRows& rows) const {
        return tallyfern::filterRows(rows, currency, filter);
    }

    // An aggregate other than count that names a column without numbers.
    [[nodiscard]] bool reducesTextColumn() const;

    friend bool operator==(const ItemPipeline&, const ItemPipeline&) = default;
};

} // namespace tallyfern

template <> struct std::hash<tallyfern::ItemPipeline> {
    std::size_t operator()(const tallyfern::ItemPipeline& pipeline) const noexcept;
};
