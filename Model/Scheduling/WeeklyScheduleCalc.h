#pragma once

// Candidates of a weekly rule: weeks (starting on the rule's week start) every interval weeks
// from the week that holds the reference day; a month list passes a week by the month of its
// first day. Within a week, the listed weekdays (ordinals ignored), or the reference day's
// weekday when none are listed, then the set positions.

#include "Model/Scheduling/Day.h"
#include "Model/Scheduling/PeriodDays.h"
#include "Model/Scheduling/ScheduleRules.h"

#include <memory>
#include <optional>

namespace tallyfern {

class Scheduler;

class WeeklyScheduleCalc {
public:
    explicit WeeklyScheduleCalc(const Scheduler& scheduler);

    [[nodiscard]] std::optional<Day> next(const Day& after);
    [[nodiscard]] std::optional<std::int64_t> nextSerial(std::int64_t after);

    // The first eligible week starting on or after a week start (serials of first days).
    [[nodiscard]] std::optional<std::int64_t> nextWeek(std::int64_t onOrAfter) const;
    // The candidate days of the week starting on that day, as offsets from it.
    [[nodiscard]] PeriodDays daysOfWeek(std::int64_t weekStart) const;
    [[nodiscard]] Day referenceWeek() const { return Day::fromSerial(m_referenceWeek); }

private:
    std::shared_ptr<const ScheduleRules> m_rules;
    std::int64_t m_referenceWeek;
    std::uint8_t m_weekdays; // the weekdays a week's days are taken from
    std::optional<std::int64_t> m_cacheLastWeek;
    PeriodDays m_cacheLast;
};

} // namespace tallyfern
