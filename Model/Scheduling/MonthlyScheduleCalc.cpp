#include "Model/Scheduling/MonthlyScheduleCalc.h"

#include "Model/Scheduling/Scheduler.h"

namespace tallyfern {

namespace {

constexpr std::int64_t monthIndex(const Day& day) {
    return day.year() * 12 + day.month() - 1;
}

Day firstDayOfMonth(std::int64_t month) {
    const std::int64_t year = month >= 0 ? month / 12 : (month - 11) / 12;
    return Day(year, month - year * 12 + 1, 1);
}

const std::int64_t kLastMonth = monthIndex(Day::fromSerial(Day::maxSerial()));

} // namespace

MonthlyScheduleCalc::MonthlyScheduleCalc(const Scheduler& scheduler)
    : m_rules(scheduler.rules()),
      m_referenceMonth(monthIndex(Day::fromSerial(scheduler.reference().serial()))),
      m_referenceDay(Day::fromSerial(scheduler.reference().serial()).day()) {}

std::optional<Day> MonthlyScheduleCalc::next(const Day& after) {
    const auto serial = nextSerial(after.serial());
    return serial ? std::optional<Day>(Day::fromSerial(*serial)) : std::nullopt;
}

std::optional<std::int64_t> MonthlyScheduleCalc::nextSerial(std::int64_t after) {
    const ScheduleRules& rules = *m_rules;
    if (rules.limit < 0) {
        return std::nullopt;
    }
    std::int64_t scanned = monthIndex(Day::fromSerial(after));
    for (std::int64_t scans = 0; scans <= rules.limit; ++scans) {
        const auto month = nextMonth(scanned);
        if (!month) {
            return std::nullopt;
        }
        if (m_cacheLastMonth != month) {
            m_cacheLast = rules.selectingPositions(daysInMonth(*month));
            m_cacheLastMonth = month;
            m_cacheFirstDay = firstDayOfMonth(*month).serial();
        }
        if (const auto offset = m_cacheLast.firstAtOrAfter(after - m_cacheFirstDay)) {
            return m_cacheFirstDay + *offset;
        }
        if (++scanned > kLastMonth) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<std::int64_t> MonthlyScheduleCalc::nextMonth(std::int64_t onOrAfter) const {
    const ScheduleRules& rules = *m_rules;
    const std::int64_t months = onOrAfter - m_referenceMonth;
    __int128 candidate = m_referenceMonth;
    if (rules.interval < months) {
        candidate += months - months % rules.interval;
    }
    for (std::int64_t moves = 0; moves <= rules.limit; ++moves) {
        if (candidate > kLastMonth) {
            return std::nullopt;
        }
        const auto month = static_cast<std::int64_t>(candidate);
        if (month >= onOrAfter &&
            (!rules.hasMonths || rules.monthListed((month % 12 + 12) % 12 + 1))) {
            return month;
        }
        candidate += rules.interval;
    }
    return std::nullopt;
}

PeriodDays MonthlyScheduleCalc::daysInMonth(std::int64_t month) const {
    const ScheduleRules& rules = *m_rules;
    const Day first = firstDayOfMonth(month);
    const std::int64_t length = Day::monthLength(first.year(), first.month());
    PeriodDays days;
    if (rules.hasMonthDays) {
        rules.insertMonthDays(days, 0, length);
        if (rules.hasWeekdays && !days.empty()) {
            PeriodDays matching;
            rules.insertWeekdayMatches(matching, 0, first.serial(), length);
            days &= matching;
        }
    } else if (rules.hasWeekdays) {
        rules.insertWeekdayMatches(days, 0, first.serial(), length);
    } else if (m_referenceDay <= length) {
        days.insert(m_referenceDay - 1);
    }
    return days;
}

} // namespace tallyfern
