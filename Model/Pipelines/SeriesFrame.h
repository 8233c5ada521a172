#pragma once

// The result of a query over a range of days: parallel lists of days and values, optionally with
// one group key text per position. Positions are in producer order (ascending days; within a day,
// group order), and a day may occur at several consecutive positions, once per group.
//
// Invariants (the producer's duty; the constructor does not check them): `values` and, when
// present, `groups` are as long as `days`; `columns` is {day, value} without groups and {day,
// value, group} with them. Readers below never index past the shortest list, so a frame that
// breaks them gives an orderly result.
// Equality: lists element by element (decimals by value, absent equals absent only), groups
// absent versus present (even empty) differ, columns as sets. The hash agrees.

#include "Model/Pipelines/Aggregate.h"
#include "Model/Pipelines/Bucket.h"
#include "Model/Scheduling/Days.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tallyfern {

class SeriesFrame {
public:
    enum class Column : std::uint8_t { day, value, group };

    SeriesFrame(std::vector<Day> days, std::vector<std::optional<Decimal>> values,
                std::optional<std::vector<std::string>> groups, ScalarKind valueKind,
                std::set<Column> columns)
        : m_days(std::move(days)), m_values(std::move(values)), m_groups(std::move(groups)),
          m_valueKind(valueKind), m_columns(std::move(columns)) {}

    [[nodiscard]] const std::vector<Day>& days() const { return m_days; }
    [[nodiscard]] const std::vector<std::optional<Decimal>>& values() const { return m_values; }
    [[nodiscard]] const std::optional<std::vector<std::string>>& groups() const { return m_groups; }
    [[nodiscard]] const ScalarKind& valueKind() const { return m_valueKind; }
    [[nodiscard]] const std::set<Column>& columns() const { return m_columns; }

    // --- What the chart widgets read ---

    // The sum of the present values of the positions of one group; 0 without groups.
    [[nodiscard]] Decimal total(const std::string& group) const;
    // The same over the positions whose group is in the set; an empty set gives 0.
    [[nodiscard]] Decimal total(const std::set<std::string>& groups) const;
    // The frame's last known value as of `count` evenly spaced days: step = whole days of the range
    // ÷ count (at least 1), samples at begin + step × i for i = 1…count, each carrying the latest
    // present value on or before it (absent before the first). Groups are not told apart. A count
    // of 0 or less gives an empty list.
    [[nodiscard]] std::vector<std::optional<Decimal>> sampled(std::int64_t count,
                                                              const Days& across) const;
    // One allocation per group whose present values do not total 0, in first-appearance order,
    // with percents of the grand total balanced to sum to 1; empty without groups.
    [[nodiscard]] std::vector<Allocation> allocationsByGroup() const;

    friend bool operator==(const SeriesFrame&, const SeriesFrame&) = default;

private:
    std::vector<Day> m_days;
    std::vector<std::optional<Decimal>> m_values;
    std::optional<std::vector<std::string>> m_groups;
    ScalarKind m_valueKind;
    std::set<Column> m_columns;
};

} // namespace tallyfern

template <> struct std::hash<tallyfern::SeriesFrame> {
    std::size_t operator()(const tallyfern::SeriesFrame& frame) const noexcept;
};
