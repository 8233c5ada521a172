#pragma once

// The per-row operations of item queries: whether a row passes a filter, the
// text and the number a column reads from a row, and the splitting of rows into
// buckets by a column or by tags. Pure functions of their arguments; no
// currency is converted and nothing is rounded.
//
// - Filter: predicates are tried in list order and the first that fails drops
// the row; a set
//   predicate with an empty set passes every row; `paymentCategories` with a
//   non-empty set fails a row without a category; `compare` fails a row without
//   a value, `neq` included.
// - Key texts: codes as stored ("inc", "chk", "txF", "USD", "reinv"…), decimal
// plain texts for the
//   numeric columns; absent where the row has no value (payment category,
//   market value).
// - Numbers: marketValue may be absent; yearlyPaymentAmount is the yearly
// figure of the
//   snapshot's own-day amounts; shares is the summary's count, 0 without one.
// - Buckets: in order of first appearance, rows in input order. By a column,
// one bucket per key
//   text ("nil" for none). By tags, a row's keys are the listed tags it
//   carries, in list order (a text listed twice is taken twice); rows carrying
//   none share the bucket with no keys.

#include "Model/Pipelines/Bucket.h"
#include "Model/Pipelines/ItemPipelineColumn.h"
#include "Model/Records/ItemPipelineFilter.h"
#include "Model/Pipelines/ItemSnapshot.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tallyfern {

// How an item query splits its rows into groups: by the key text of one column,
// or by which of a list of tags each row carries. Equality and hashing: the
// case and its payload (the tag list in order).
class ItemPipelineGroupBy {
public:
    [[nodiscard]] static ItemPipelineGroupBy column(ItemPipelineColumn column) {
        return ItemPipelineGroupBy(column);
    }
    [[nodiscard]] static ItemPipelineGroupBy tags(std::vector<std::string> tagIds) {
        return ItemPipelineGroupBy(std::move(tagIds));
    }

    [[nodiscard]] std::optional<ItemPipelineColumn> asColumn() const;
    // The listed tag ids of a grouping by tags; absent for a column.
    [[nodiscard]] const std::vector<std::string>* asTags() const {
        return std::get_if<std::vector<std::string>>(&m_value);
    }

    friend bool operator==(const ItemPipelineGroupBy&, const ItemPipelineGroupBy&) = default;

private:
    explicit ItemPipelineGroupBy(ItemPipelineColumn column) : m_value(column) {}
    explicit ItemPipelineGroupBy(std::vector<std::string> tagIds) : m_value(std::move(tagIds)) {}

    std::variant<ItemPipelineColumn, std::vector<std::string>> m_value;
};

// Whether one predicate holds for a row. The query's currency is not looked at
// here.
[[nodiscard]] bool matches(const ItemPipelineFilter::Predicate& predicate, const ItemSnapshot& row);
// Whether every predicate holds, tried in order.
[[nodiscard]] bool matches(const ItemPipelineFilter& filter, const ItemSnapshot& row);

[[nodiscard]] std::optional<std::string> keyText(ItemPipelineColumn column,
                                                 const ItemSnapshot& row);
// The number a column reads; `memo` (optional) serves repeated twelve-month totals.
[[nodiscard]] std::optional<Decimal>
value(ItemPipelineNumericColumn column, const ItemSnapshot& row, TwelveMonthMemo* memo = nullptr);

// Rows in input order that are in `currency` and pass the filter.
[[nodiscard]] ItemSnapshotRows filterRows(const ItemSnapshotRows& rows, Currency currency,
                                          const ItemPipelineFilter& filter);

[[nodiscard]] std::vector<Bucket<ItemSnapshotRef>> bucketRows(const ItemSnapshotRows& rows,
                                                              const ItemPipelineGroupBy& groupBy);

} // namespace tallyfern

template <> struct std::hash<tallyfern::ItemPipelineGroupBy> {
    std::size_t operator()(const tallyfern::ItemPipelineGroupBy& groupBy) const noexcept;
};
