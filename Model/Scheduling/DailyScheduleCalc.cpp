#include "Model/Scheduling/DailyScheduleCalc.h"

#include "Model/Scheduling/Scheduler.h"

namespace tallyfern {

DailyScheduleCalc::DailyScheduleCalc(const Scheduler& scheduler)
    : m_rules(scheduler.rules()), m_reference(scheduler.reference().serial()) {}

std::optional<Day> DailyScheduleCalc::next(const Day& after) {
    const auto serial = nextSerial(after.serial());
    return serial ? std::optional<Day>(Day::fromSerial(*serial)) : std::nullopt;
}

std::optional<std::int64_t> DailyScheduleCalc::nextSerial(std::int64_t after) {
    const ScheduleRules& rules = *m_rules;
    if (rules.limit < 0) {
        return std::nullopt;
    }
    // The first day on the grid on or after the day asked for.
    std::int64_t remainder = (after - m_reference) % rules.interval;
    if (remainder < 0) {
        remainder += rules.interval;
    }
    __int128 candidate =
        static_cast<__int128>(after) + (remainder == 0 ? 0 : rules.interval - remainder);
    for (std::int64_t tests = 0; tests <= rules.limit; ++tests) {
        if (candidate > Day::maxSerial()) {
            return std::nullopt;
        }
        if (matches(static_cast<std::int64_t>(candidate))) {
            return static_cast<std::int64_t>(candidate);
        }
        candidate += rules.interval;
    }
    return std::nullopt;
}

bool DailyScheduleCalc::matches(std::int64_t serial) const {
    const ScheduleRules& rules = *m_rules;
    if (rules.hasWeekdays && (rules.anyWeekdays >> ordinal(weekdayOfSerial(serial)) & 1) == 0) {
        return false;
    }
    if (!rules.hasMonths && !rules.hasMonthDays) {
        return true;
    }
    const Day day = Day::fromSerial(serial);
    if (rules.hasMonths && !rules.monthListed(day.month())) {
        return false;
    }
    return !rules.hasMonthDays || (rules.monthDaysFromStart >> day.day() & 1) != 0;
}

} // namespace tallyfern
