#pragma once

// A recurrence rule: the subset of the iCalendar RRULE (RFC 5545) that payments use, with a list
// of excluded days (EXDATE).
//
// Policies:
// - A plain value with memberwise construction. The constructor's constraints are the caller's
//   duty: `interval` at least 1; weekday ordinals only in monthly (−5…5) and yearly (−53…53)
//   rules; an `end` holds a day or a count. The text reader enforces them by itself.
// - Lists keep their order and duplicates (the text form writes them back as they are); an empty
//   list means the rule part is absent. What each part selects is the calculators' business.
// - The one text form is `rruleString()` / `fromRRule()`. The reader is lenient: it skips what
//   it cannot read and fails only for a text without pieces or without a readable FREQ. Values
//   are not range-checked: stepping treats impossible ones as selecting nothing.
// - `occurrencesPerYear()` is exact decimal arithmetic; `occurrenceLimit()` is the same figure
//   times 100, truncated: the loop limit of every expansion (a hundred years of occurrences).
// Values are plain and safe to copy between threads; the presets are built once and shared.

#include "Model/Scheduling/Day.h"
#include "Model/Scheduling/Weekday.h"
#include "Platform/Decimal.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyfern {

struct Schedule {
    enum class Frequency : std::uint8_t { none, daily, weekly, monthly, yearly };

    // A position within a set: 1 is the first, −1 the last, 0 none. Named positions are the
    // ordinals −2…5; any other ordinal is custom. Equality is by ordinal (custom(−1) is last).
    class Position {
    public:
        constexpr Position() = default;
        [[nodiscard]] static constexpr Position fromOrdinal(std::int64_t ordinal) {
            return Position(ordinal);
        }
        [[nodiscard]] static constexpr Position none() { return Position(0); }
        [[nodiscard]] static constexpr Position first() { return Position(1); }
        [[nodiscard]] static constexpr Position second() { return Position(2); }
        [[nodiscard]] static constexpr Position third() { return Position(3); }
        [[nodiscard]] static constexpr Position fourth() { return Position(4); }
        [[nodiscard]] static constexpr Position fifth() { return Position(5); }
        [[nodiscard]] static constexpr Position secondToLast() { return Position(-2); }
        [[nodiscard]] static constexpr Position last() { return Position(-1); }
        [[nodiscard]] static constexpr Position custom(std::int64_t ordinal) {
            return Position(ordinal);
        }

        [[nodiscard]] constexpr std::int64_t ordinal() const { return m_ordinal; }
        [[nodiscard]] constexpr bool isNone() const { return m_ordinal == 0; }
        [[nodiscard]] constexpr bool isCustom() const { return m_ordinal < -2 || m_ordinal > 5; }

        friend constexpr bool operator==(Position, Position) = default;

    private:
        explicit constexpr Position(std::int64_t ordinal) : m_ordinal(ordinal) {}
        std::int64_t m_ordinal = 0;
    };

    // A BYDAY item: a weekday, every one of them (position none) or the n-th within the period.
    struct WeekdayPosition {
        Weekday weekday = Weekday::monday;
        Position position;

        friend constexpr bool operator==(const WeekdayPosition&, const WeekdayPosition&) = default;
    };

    // Where a rule stops: an UNTIL day (inclusive), a COUNT of candidates (excluded days
    // included), or both, in which case both apply and the text keeps only the day.
    class End {
    public:
        End(std::optional<Day> day, std::optional<std::int64_t> count)
            : m_day(day), m_count(count) {}
        [[nodiscard]] static End count(std::int64_t count) { return End(std::nullopt, count); }
        [[nodiscard]] static End until(const Day& day) { return End(day, std::nullopt); }

        [[nodiscard]] const std::optional<Day>& day() const { return m_day; }
        [[nodiscard]] const std::optional<std::int64_t>& count() const { return m_count; }

        friend bool operator==(const End&, const End&) = default;

    private:
        std::optional<Day> m_day;
        std::optional<std::int64_t> m_count;
    };

    Frequency frequency = Frequency::none;
    std::int64_t interval = 1;
    std::vector<std::int64_t> months{};      // BYMONTH
    std::vector<std::int64_t> yearDays{};    // BYYEARDAY
    std::vector<std::int64_t> monthDays{};   // BYMONTHDAY
    std::vector<WeekdayPosition> weekdays{}; // BYDAY
    std::vector<Position> positions{};       // BYSETPOS
    std::optional<End> end{};                // COUNT or UNTIL; absent = never
    std::vector<Day> excludes{};             // EXDATE
    Weekday weekstart = Weekday::monday;     // not written in the text

    // --- Text form ---
    // "FREQ=MONTHLY;BYDAY=2TU;UNTIL=20251231"; the empty text for frequency none.
    [[nodiscard]] std::string rruleString() const;
    [[nodiscard]] static std::optional<Schedule> fromRRule(std::string_view text);

    // --- Presets, built once and shared. Monday to Friday are the "standard weekdays". ---
    [[nodiscard]] static const Schedule& monthlyOnLastStandardWeekday();
    [[nodiscard]] static const Schedule& monthlyOnFirstStandardWeekday();
    [[nodiscard]] static const Schedule& monthlyMidMonth();
    [[nodiscard]] static const Schedule& quarterlyOnLastStandardWeekday();
    [[nodiscard]] static const Schedule& quarterlyOnFirstStandardWeekday();
    [[nodiscard]] static const Schedule& quarterlyMidMonth();
    [[nodiscard]] static const Schedule& quarterlyJanOnLastWeekday();
    [[nodiscard]] static const Schedule& quarterlyJanOnFirstWeekday();
    [[nodiscard]] static const Schedule& quarterlyJanMidMonth();
    [[nodiscard]] static const Schedule& quarterlyFebOnLastWeekday();
    [[nodiscard]] static const Schedule& quarterlyFebOnFirstWeekday();
    [[nodiscard]] static const Schedule& quarterlyFebMidMonth();
    [[nodiscard]] static const Schedule& yearlyFirstWeekday();
    [[nodiscard]] static const Schedule& yearlyLastWeekday();
    [[nodiscard]] static const Schedule& yearlyMidYear();
    // Yearly on one month and day, taken as given.
    [[nodiscard]] static Schedule yearlyOnDate(std::int64_t month, std::int64_t day);

    // --- What payments and amounts rely on ---
    [[nodiscard]] Decimal occurrencesPerYear() const;
    // occurrencesPerYear() × 100, truncated: the loop limit of the calculators and iterators.
    [[nodiscard]] std::int64_t occurrenceLimit() const;
    // Every period of the rule holds the same number of occurrences.
    [[nodiscard]] bool isReliablyCountable() const;
    // The rule itself names the days it falls on.
    [[nodiscard]] bool isDeterministic() const;
    // No rule part narrows the days (interval and end aside).
    [[nodiscard]] bool isPlain() const;
    [[nodiscard]] bool hasMonths() const { return !months.empty(); }
    [[nodiscard]] bool hasYearDays() const { return !yearDays.empty(); }
    [[nodiscard]] bool hasMonthDays() const { return !monthDays.empty(); }
    [[nodiscard]] bool hasWeekdays() const { return !weekdays.empty(); }
    [[nodiscard]] bool hasExplicit() const {
        return hasMonths() || hasYearDays() || hasMonthDays() || hasWeekdays();
    }

    friend bool operator==(const Schedule&, const Schedule&) = default;
};

// "NONE", "DAILY", "WEEKLY", "MONTHLY", "YEARLY".
[[nodiscard]] std::string_view code(Schedule::Frequency frequency);
// Exactly one of the five codes; anything else gives nothing.
[[nodiscard]] std::optional<Schedule::Frequency> parseFrequency(std::string_view text);

std::ostream& operator<<(std::ostream& out, const Schedule& schedule);

} // namespace tallyfern

template <> struct std::hash<tallyfern::Schedule> {
    std::size_t operator()(const tallyfern::Schedule& value) const noexcept;
};
