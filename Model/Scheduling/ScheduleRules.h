#pragma once

// A schedule prepared for stepping: each rule part as the set of values that can select a day,
// with impossible values (month 13, month day 40, year day 0, set position 400) and duplicates
// left out. Candidate days of a period are sets, so order and duplicates never change what a
// rule selects; whether a part was given at all still matters and is kept apart (`hasMonths`…).
//
// Built once per scheduler and shared, read-only, by its iterators and calculators; building it
// is the only allocation an expansion makes.

#include "Model/Scheduling/Days.h"
#include "Model/Scheduling/PeriodDays.h"
#include "Model/Scheduling/Schedule.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tallyfern {

struct ScheduleRules {
    explicit ScheduleRules(const Schedule& schedule);

    Schedule::Frequency frequency;
    std::int64_t interval;
    Weekday weekstart;
    std::int64_t limit; // Schedule::occurrenceLimit()

    bool hasMonths, hasYearDays, hasMonthDays, hasWeekdays;
    // Set positions pick from each period only when some part selects days.
    bool setPositionsOn;

    std::uint16_t months = 0;             // bit m for month m, 1…12
    std::uint32_t monthDaysFromStart = 0; // bit n for month day n, 1…31
    std::uint32_t monthDaysFromEnd = 0;   // bit n for month day −n
    std::vector<std::int16_t> yearDays;   // within −366…366, no 0, ascending, unique
    std::uint8_t plainWeekdays = 0;       // bit per weekday ordinal: items without position
    std::uint8_t anyWeekdays = 0;         // bit per weekday ordinal: every item, positions ignored
    std::array<std::uint64_t, 7> ordinalsFromStart{}; // per weekday, bit n for the n-th (1…53)
    std::array<std::uint64_t, 7> ordinalsFromEnd{};   // per weekday, bit n for the n-th from last
    std::vector<std::int16_t> positions; // within −366…366, no 0, ascending, unique

    [[nodiscard]] bool monthListed(std::int64_t month) const {
        return month >= 1 && month <= 12 && (months >> month & 1) != 0;
    }

    // The days of a span (first day's serial, length) that the weekday items select, ordinals
    // counted within the span; the span begins `offset` days into the period.
    void insertWeekdayMatches(PeriodDays& days, std::int64_t offset, std::int64_t firstSerial,
                              std::int64_t length) const;
    // The month days of a month whose first day lies `offset` days into the period.
    void insertMonthDays(PeriodDays& days, std::int64_t offset, std::int64_t monthLength) const;
    // The days at the set positions when set positions are on (a position beyond the set picks
    // nothing); otherwise, or for an empty set, the days unchanged.
    [[nodiscard]] PeriodDays selectingPositions(const PeriodDays& days) const;
};

// Weekday of a day serial (days since 1970-01-01, a Thursday).
[[nodiscard]] constexpr Weekday weekdayOfSerial(std::int64_t serial) {
    return static_cast<Weekday>(((serial % 7) + 7 + 4) % 7);
}

} // namespace tallyfern
