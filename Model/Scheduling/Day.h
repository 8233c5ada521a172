#pragma once

// A whole calendar day: year, month and day number, with no time of day and no time zone.
//
// Policies:
// - Construction stores the three numbers unchanged; `Day::valid` is the check for input from
//   outside. An impossible day such as 31 April stays as it is until it takes part in arithmetic,
//   where it is first normalised the way the calendar forms an instant (31 April is 1 May, month
//   13 is January of the next year).
// - Arithmetic is in the proleptic Gregorian calendar fixed to GMT, so a day always stands for
//   the same instant (midnight GMT). The calendar spans the years -32767 to 32767 (std::chrono's
//   range); arithmetic saturates at its two ends instead of overflowing, whatever the inputs.
// - Adding years or months keeps the day number where the target month has it and otherwise
//   takes that month's last day (31 January + 1 month = 28 or 29 February). Years are added
//   before months, months before weeks and days.
// - "Today" and every text shown to the user come from the injected clock (the user's zone) and
//   an injected ICU locale id ("en_US"), never from the process.
// - The text form "yyyy-MM-dd" (year in plain decimal, so 999-07-05 and 12024-01-01) reads back
//   every real day it writes. Stored as that text, as a single value.
// Values are plain and safe to copy between threads.

#include "Model/Scheduling/Weekday.h"
#include "Platform/Hashing.h"
#include "Platform/Instant.h"

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace tallyfern {

class Clock;
class Encoder;
class Decoder;

class Day {
public:
    constexpr Day() = default; // 1970-01-01, so that containers of days are easy to size
    constexpr Day(std::int64_t year, std::int64_t month, std::int64_t day)
        : m_year(year), m_month(month), m_day(day) {}

    [[nodiscard]] constexpr std::int64_t year() const { return m_year; }
    [[nodiscard]] constexpr std::int64_t month() const { return m_month; }
    [[nodiscard]] constexpr std::int64_t day() const { return m_day; }

    // The supported range of the model.
    [[nodiscard]] static constexpr Day min() { return Day(1583, 1, 1); }
    [[nodiscard]] static constexpr Day max() { return Day(9999, 12, 31); }
    [[nodiscard]] bool isMin() const { return *this == min(); }
    [[nodiscard]] bool isMax() const { return *this == max(); }

    // A real date between 1583 and 9999.
    [[nodiscard]] static bool valid(std::int64_t year, std::int64_t month, std::int64_t day);

    // --- Instants and "today" ---
    // The day of the current instant in the user's zone.
    [[nodiscard]] static Day today(const Clock& clock);
    [[nodiscard]] bool isToday(const Clock& clock) const { return *this == today(clock); }
    // Midnight GMT of the day.
    [[nodiscard]] Instant date() const;
    // The GMT day of an instant.
    [[nodiscard]] static Day fromDate(Instant date);
    // Midnight of the day in the user's zone.
    [[nodiscard]] Instant localDate(const Clock& clock) const;

    // --- Arithmetic ---
    [[nodiscard]] Day adding(std::int64_t years, std::int64_t months, std::int64_t weeks,
                             std::int64_t days) const;
    [[nodiscard]] Day adding(std::int64_t months, std::int64_t days) const {
        return adding(0, months, 0, days);
    }
    [[nodiscard]] Day addingDays(std::int64_t days) const;
    [[nodiscard]] Day addingWeeks(std::int64_t weeks) const { return adding(0, 0, weeks, 0); }
    [[nodiscard]] Day addingMonths(std::int64_t months) const { return adding(0, months, 0, 0); }
    [[nodiscard]] Day next() const { return addingDays(1); }
    [[nodiscard]] Day previous() const { return addingDays(-1); }
    [[nodiscard]] Day nextMonth() const { return addingMonths(1); }
    [[nodiscard]] Day previousMonth() const { return addingMonths(-1); }
    [[nodiscard]] Day nextYear() const { return adding(1, 0, 0, 0); }
    // Whole days from this day to the other; negative when the other is earlier.
    [[nodiscard]] std::int64_t daysTowards(const Day& other) const;

    // --- Month, week and year ---
    [[nodiscard]] Day monthBegin() const { return Day(m_year, m_month, 1); }
    // The last day of the month; the month must be 1 to 12.
    [[nodiscard]] Day monthEnd() const;
    [[nodiscard]] bool isMonthBegin() const { return m_day == 1; }
    [[nodiscard]] bool isMonthEnd() const;
    [[nodiscard]] Weekday weekday() const;
    // The latest day on or before this one that falls on the given weekday.
    [[nodiscard]] Day weekBegin(Weekday firstDayOfWeek) const;
    // 1 January is 1.
    [[nodiscard]] std::int64_t dayOfYear() const;
    // Days in the month, February counted by the leap-year rule; the month must be 1 to 12.
    [[nodiscard]] static std::int64_t monthLength(std::int64_t year, std::int64_t month);
    [[nodiscard]] static bool isLeapYear(std::int64_t year);

    // --- Texts ---
    // "2024-03-07"; the year in plain decimal ("999-07-05", "-44-03-15").
    [[nodiscard]] std::string description() const;
    // Reads the text form: optional "-", year digits, "-", two month digits, "-", two day
    // digits, naming a real date. Anything else gives nothing.
    [[nodiscard]] static std::optional<Day> parse(std::string_view text);
    // Full month name in the locale ("March"); empty for a month outside 1 to 12.
    [[nodiscard]] std::string monthName(const std::string& localeId) const;
    // The abbreviated date with no time: year, abbreviated month and day in the locale's order
    // ("Mar 7, 2024", "7. März 2024"), the form of every day the screens write (DayFormatter).
    [[nodiscard]] std::string localizedShort(const std::string& localeId) const;
    // A coarse phrase relative to today for captions: "today", "yesterday", "3 days ago",
    // "last month"; days after today read forward ("tomorrow", "in 2 weeks").
    [[nodiscard]] std::string coarseRelativeString(const Clock& clock,
                                                   const std::string& localeId) const;

    // --- Stored form: the text form as a single value ---
    void encode(Encoder& encoder) const;
    // Fails with "Not a valid calendar date: \"<text>\"" when the text does not parse.
    static Day decode(const Decoder& decoder);

    // --- Days as a count since 1970-01-01, for code that steps through many days ---
    // Normalised and clamped to the calendar's range.
    [[nodiscard]] std::int64_t serial() const;
    [[nodiscard]] static Day fromSerial(std::int64_t serial);
    [[nodiscard]] static std::int64_t minSerial();
    [[nodiscard]] static std::int64_t maxSerial();

    friend constexpr bool operator==(const Day&, const Day&) = default;
    friend constexpr std::strong_ordering operator<=>(const Day&, const Day&) = default;

private:
    std::int64_t m_year = 1970;
    std::int64_t m_month = 1;
    std::int64_t m_day = 1;
};

std::ostream& operator<<(std::ostream& out, const Day& day);

} // namespace tallyfern

template <> struct std::hash<tallyfern::Day> {
    std::size_t operator()(const tallyfern::Day& value) const noexcept {
        return tallyfern::hashValues(value.year(), value.month(), value.day());
    }
};
