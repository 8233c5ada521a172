#pragma once

// Candidates of a yearly rule: years every interval years from the reference year. Within a
// year: the listed year days (within the listed months, if any) together with the listed month
// days of each listed month (or of every month); the weekday items narrow them, or stand alone,
// with ordinals counted within each listed month or, without a month list, within the year.
// With no day-selecting part, the reference day's number in each listed month (or in the
// reference month) where that date exists: a 29 February rule falls in leap years only. Then the
// set positions.

#include "Model/Scheduling/Day.h"
#include "Model/Scheduling/PeriodDays.h"
#include "Model/Scheduling/ScheduleRules.h"

#include <memory>
#include <optional>

namespace tallyfern {

class Scheduler;

class YearlyScheduleCalc {
public:
    explicit YearlyScheduleCalc(const Scheduler& scheduler);

    [[nodiscard]] std::optional<Day> next(const Day& after);
    [[nodiscard]] std::optional<std::int64_t> nextSerial(std::int64_t after);

    // The candidate days of a year, as offsets from 1 January.
    [[nodiscard]] PeriodDays daysInYear(std::int64_t year) const;

private:
    std::shared_ptr<const ScheduleRules> m_rules;
    Day m_reference;
    std::optional<std::int64_t> m_cacheLastYear;
    std::int64_t m_cacheFirstDay = 0; // serial of the cached year's 1 January
    PeriodDays m_cacheLast;
};

} // namespace tallyfern
