#pragma once

// How a query reduces the values of a column over a group of rows to one number, and what kind of
// number comes out.
//
// Aggregate is generic over the column type (the item pipeline uses ItemPipelineColumn): sum,
// min, max, average and first each name a column; count names none. Reductions skip absent
// values: sum of nothing is 0, min/max/average/first of nothing are absent, average divides by
// the number of values present (not of rows), and min/max keep the first extreme. Nothing is
// rounded. Equality and hashing cover the case and the column.

#include "Model/Records/Currency.h"
#include "Platform/Decimal.h"
#include "Platform/Hashing.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tallyfern {

// What a reduction yields: money in a currency, or a plain count.
class ScalarKind {
public:
    enum class Case : std::uint8_t { money, count };

    [[nodiscard]] static ScalarKind money(Currency currency) { return ScalarKind(currency); }
    [[nodiscard]] static ScalarKind count() { return ScalarKind(std::nullopt); }

    [[nodiscard]] Case kindCase() const { return m_currency ? Case::money : Case::count; }
    [[nodiscard]] bool isMoney() const { return m_currency.has_value(); }
    // The currency of money; absent for a count.
    [[nodiscard]] std::optional<Currency> currency() const { return m_currency; }

    friend bool operator==(const ScalarKind&, const ScalarKind&) = default;

private:
    explicit ScalarKind(std::optional<Currency> currency) : m_currency(currency) {}
    std::optional<Currency> m_currency;
};

// The reductions, independent of the column type.
enum class AggregateCase : std::uint8_t { sum, min, max, average, first, count };

// "sum", "min", "max", "average", "first", "count".
[[nodiscard]] std::string_view caseName(AggregateCase aggregateCase);

// One pass of a reduction over the values present; rows without a value are not added.
class AggregateReducer {
public:
    explicit AggregateReducer(AggregateCase aggregateCase) : m_case(aggregateCase) {}

    void add(const Decimal& value);
    [[nodiscard]] std::size_t presentCount() const { return m_present; }
    // The reduction, given how many rows there were (count reads only that).
    [[nodiscard]] std::optional<Decimal> result(std::size_t rowCount) const;

private:
    AggregateCase m_case;
    Decimal m_total;
    std::size_t m_present = 0;
};

template <class Column> class Aggregate {
public:
    using Case = AggregateCase;

    [[nodiscard]] static Aggregate sum(Column column) { return {Case::sum, column}; }
    [[nodiscard]] static Aggregate min(Column column) { return {Case::min, column}; }
    [[nodiscard]] static Aggregate max(Column column) { return {Case::max, column}; }
    [[nodiscard]] static Aggregate average(Column column) { return {Case::average, column}; }
    [[nodiscard]] static Aggregate first(Column column) { return {Case::first, column}; }
    [[nodiscard]] static Aggregate count() { return {Case::count, std::nullopt}; }

    [[nodiscard]] Case aggregateCase() const { return m_case; }
    [[nodiscard]] bool isSum() const { return m_case == Case::sum; }
    [[nodiscard]] bool isCount() const { return m_case == Case::count; }
    // The column read; absent for count.
    [[nodiscard]] const std::optional<Column>& column() const { return m_column; }

    // The reduction of one value per row (absent where the row has none).
    [[nodiscard]] std::optional<Decimal> value(const std::vector<std::optional<Decimal>>& values,
                                               std::size_t rowCount) const {
        AggregateReducer reducer(m_case);
        for (const auto& value : values) {
            if (value) {
                reducer.add(*value);
            }
        }
        return reducer.result(rowCount);
    }

    // count for count, money in the currency for every other case.
    [[nodiscard]] ScalarKind scalarKind(Currency currency) const {
        return m_case == Case::count ? ScalarKind::count() : ScalarKind::money(currency);
    }

    friend bool operator==(const Aggregate&, const Aggregate&) = default;

private:
    Aggregate(Case aggregateCase, std::optional<Column> column)
        : m_case(aggregateCase), m_column(column) {}

    Case m_case;
    std::optional<Column> m_column;
};

} // namespace tallyfern

template <> struct std::hash<tallyfern::ScalarKind> {
    std::size_t operator()(const tallyfern::ScalarKind& kind) const noexcept {
        if (const auto currency = kind.currency()) {
            return tallyfern::hashValues(std::size_t{0}, tallyfern::code(*currency));
        }
        return tallyfern::hashValues(std::size_t{1});
    }
};

template <class Column> struct std::hash<tallyfern::Aggregate<Column>> {
    std::size_t operator()(const tallyfern::Aggregate<Column>& aggregate) const noexcept {
        std::size_t seed = std::hash<int>{}(static_cast<int>(aggregate.aggregateCase()));
        if (const auto& column = aggregate.column()) {
            tallyfern::hashCombine(seed, std::hash<Column>{}(*column));
        }
        return seed;
    }
};
