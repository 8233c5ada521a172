#include "Model/Scheduling/WeeklyScheduleCalc.h"

#include "Model/Scheduling/Scheduler.h"

namespace tallyfern {

WeeklyScheduleCalc::WeeklyScheduleCalc(const Scheduler& scheduler)
    : m_rules(scheduler.rules()),
      m_referenceWeek(scheduler.reference().weekBegin(m_rules->weekstart).serial()),
      m_weekdays(m_rules->hasWeekdays
                     ? m_rules->anyWeekdays
                     : static_cast<std::uint8_t>(1u << ordinal(scheduler.reference().weekday()))) {}

std::optional<Day> WeeklyScheduleCalc::next(const Day& after) {
    const auto serial = nextSerial(after.serial());
    return serial ? std::optional<Day>(Day::fromSerial(*serial)) : std::nullopt;
}

std::optional<std::int64_t> WeeklyScheduleCalc::nextSerial(std::int64_t after) {
    const ScheduleRules& rules = *m_rules;
    if (rules.limit < 0) {
        return std::nullopt;
    }
    std::int64_t weekStart =
        after - (ordinal(weekdayOfSerial(after)) - ordinal(rules.weekstart) + 7) % 7;
    for (std::int64_t scans = 0; scans <= rules.limit; ++scans) {
        const auto week = nextWeek(weekStart);
        if (!week) {
            return std::nullopt;
        }
        if (m_cacheLastWeek != week) {
            m_cacheLast = rules.selectingPositions(daysOfWeek(*week));
            m_cacheLastWeek = week;
        }
        if (const auto offset = m_cacheLast.firstAtOrAfter(after - *week)) {
            return *week + *offset;
        }
        weekStart += 7;
        if (weekStart > Day::maxSerial()) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<std::int64_t> WeeklyScheduleCalc::nextWeek(std::int64_t onOrAfter) const {
    const ScheduleRules& rules = *m_rules;
    const std::int64_t weeks = (onOrAfter - m_referenceWeek) / 7;
    // Start on the grid at or just before the week asked for, found by division.
    __int128 candidate = m_referenceWeek;
    if (rules.interval < weeks) {
        candidate += static_cast<__int128>(weeks - weeks % rules.interval) * 7;
    }
    const __int128 step = static_cast<__int128>(rules.interval) * 7;
    for (std::int64_t moves = 0; moves <= rules.limit; ++moves) {
        if (candidate > Day::maxSerial()) {
            return std::nullopt;
        }
        const auto serial = static_cast<std::int64_t>(candidate);
        if (serial >= onOrAfter &&
            (!rules.hasMonths || rules.monthListed(Day::fromSerial(serial).month()))) {
            return serial;
        }
        candidate += step;
    }
    return std::nullopt;
}

PeriodDays WeeklyScheduleCalc::daysOfWeek(std::int64_t weekStart) const {
    PeriodDays days;
    for (std::int64_t offset = 0; offset < 7; ++offset) {
        if ((m_weekdays >> ordinal(weekdayOfSerial(weekStart + offset)) & 1) != 0) {
            days.insert(offset);
        }
    }
    return days;
}

} // namespace tallyfern
