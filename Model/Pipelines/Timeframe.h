#pragma once

// The day or the inclusive range of days a query reads: `day` asks for the item rows of one day
// (today's live rows, or the latest stored snapshot on or before it), `range` for every stored
// snapshot inside the range.
//
// The constructors take whole numbers from the interface; values outside their domains (a count
// below 1, a quarter outside 1 to 4, a month outside 1 to 12) are clamped into them rather than
// refused, so no caller can stop the program with one. Day arithmetic is that of Day (fixed
// Gregorian GMT calendar, month ends kept: 2024-02-29 minus one year is 2023-02-28).
// Equality and hashing cover the case and every day.

#include "Model/Scheduling/Days.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <variant>

namespace tallyfern {

class Clock;

class Timeframe {
public:
    [[nodiscard]] static Timeframe day(const Day& day) { return Timeframe(day); }
    [[nodiscard]] static Timeframe range(const Days& range) { return Timeframe(range); }

    // `day` of today in the user's zone.
    [[nodiscard]] static Timeframe today(const Clock& clock);
    // 1 January to 31 December of the year.
    [[nodiscard]] static Timeframe year(std::int64_t year);
    // The first to the last day of the month.
    [[nodiscard]] static Timeframe month(std::int64_t year, std::int64_t month);
    // The first day of month 3q-2 to the last day of month 3q.
    [[nodiscard]] static Timeframe quarter(std::int64_t year, std::int64_t quarter);
    // 1 January of the day's year to the day.
    [[nodiscard]] static Timeframe yearToDate(const Day& endingOn);
    // n days ending on and including the day (n = 1 is the day alone).
    [[nodiscard]] static Timeframe trailingDays(std::int64_t count, const Day& endingOn);
    // From the same calendar day n years earlier to the day.
    [[nodiscard]] static Timeframe trailingYears(std::int64_t count, const Day& endingOn);

    [[nodiscard]] bool isDay() const { return std::holds_alternative<Day>(m_value); }
    [[nodiscard]] bool isRange() const { return std::holds_alternative<Days>(m_value); }
    [[nodiscard]] std::optional<Day> asDay() const;
    [[nodiscard]] std::optional<Days> asRange() const;

    friend bool operator==(const Timeframe&, const Timeframe&) = default;

private:
    explicit Timeframe(const Day& day) : m_value(day) {}
    explicit Timeframe(const Days& range) : m_value(range) {}

    std::variant<Day, Days> m_value;
};

std::ostream& operator<<(std::ostream& out, const Timeframe& timeframe);

} // namespace tallyfern

template <> struct std::hash<tallyfern::Timeframe> {
    std::size_t operator()(const tallyfern::Timeframe& timeframe) const noexcept;
};
