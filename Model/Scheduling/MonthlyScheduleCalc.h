#pragma once

// Candidates of a monthly rule: months every interval months from the reference month that pass
// the month list. Within a month: the listed month days (−1 the last), narrowed by the weekday
// items when there are any; or the weekday items alone (ordinals counted within the month); or
// the reference day's number when the month has it (a 31st skips shorter months). Then the set
// positions.

#include "Model/Scheduling/Day.h"
#include "Model/Scheduling/PeriodDays.h"
#include "Model/Scheduling/ScheduleRules.h"

#include <memory>
#include <optional>

namespace tallyfern {

class Scheduler;

class MonthlyScheduleCalc {
public:
    explicit MonthlyScheduleCalc(const Scheduler& scheduler);

    [[nodiscard]] std::optional<Day> next(const Day& after);
    [[nodiscard]] std::optional<std::int64_t> nextSerial(std::int64_t after);

    // Months are counted as year × 12 + (month − 1).
    // The first eligible month on or after the given one.
    [[nodiscard]] std::optional<std::int64_t> nextMonth(std::int64_t onOrAfter) const;
    // The candidate days of a month, as offsets from its first day.
    [[nodiscard]] PeriodDays daysInMonth(std::int64_t month) const;

private:
    std::shared_ptr<const ScheduleRules> m_rules;
    std::int64_t m_referenceMonth;
    std::int64_t m_referenceDay;
    std::optional<std::int64_t> m_cacheLastMonth;
    std::int64_t m_cacheFirstDay = 0; // serial of the cached month's first day
    PeriodDays m_cacheLast;
};

} // namespace tallyfern
