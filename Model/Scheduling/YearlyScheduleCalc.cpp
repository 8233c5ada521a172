#include "Model/Scheduling/YearlyScheduleCalc.h"

#include "Model/Scheduling/Scheduler.h"

namespace tallyfern {

namespace {

const std::int64_t kLastYear = Day::fromSerial(Day::maxSerial()).year();

} // namespace

YearlyScheduleCalc::YearlyScheduleCalc(const Scheduler& scheduler)
    : m_rules(scheduler.rules()), m_reference(Day::fromSerial(scheduler.reference().serial())) {}

std::optional<Day> YearlyScheduleCalc::next(const Day& after) {
    const auto serial = nextSerial(after.serial());
    return serial ? std::optional<Day>(Day::fromSerial(*serial)) : std::nullopt;
}

std::optional<std::int64_t> YearlyScheduleCalc::nextSerial(std::int64_t after) {
    const ScheduleRules& rules = *m_rules;
    if (rules.limit < 0) {
        return std::nullopt;
    }
    const std::int64_t referenceYear = m_reference.year();
    std::int64_t scanned = Day::fromSerial(after).year();
    for (std::int64_t scans = 0; scans <= rules.limit; ++scans) {
        // The first year on the grid that is not before the scanned one.
        __int128 gridYear = referenceYear;
        if (scanned > referenceYear) {
            const __int128 steps =
                (static_cast<__int128>(scanned) - referenceYear + rules.interval - 1) /
                rules.interval;
            gridYear += steps * rules.interval;
        }
        if (gridYear > kLastYear) {
            return std::nullopt;
        }
        const auto year = static_cast<std::int64_t>(gridYear);
        if (m_cacheLastYear != year) {
            m_cacheLast = rules.selectingPositions(daysInYear(year));
            m_cacheLastYear = year;
            m_cacheFirstDay = Day(year, 1, 1).serial();
        }
        if (const auto offset = m_cacheLast.firstAtOrAfter(after - m_cacheFirstDay)) {
            return m_cacheFirstDay + *offset;
        }
        if (++scanned > kLastYear) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

PeriodDays YearlyScheduleCalc::daysInYear(std::int64_t year) const {
    const ScheduleRules& rules = *m_rules;
    const std::int64_t firstDay = Day(year, 1, 1).serial();
    const std::int64_t length = Day::isLeapYear(year) ? 366 : 365;
    const auto monthOffset = [&](std::int64_t month) {
        return Day(year, month, 1).serial() - firstDay;
    };
    const bool hasMonthRanges = rules.months != 0;

    PeriodDays inListedMonths;
    if (hasMonthRanges) {
        for (std::int64_t month = 1; month <= 12; ++month) {
            if (rules.monthListed(month)) {
                const std::int64_t offset = monthOffset(month);
                for (std::int64_t day = 0; day < Day::monthLength(year, month); ++day) {
                    inListedMonths.insert(offset + day);
                }
            }
        }
    }

    PeriodDays selected; // year days and month days together
    for (const std::int16_t yearDay : rules.yearDays) {
        const std::int64_t offset = yearDay > 0 ? yearDay - 1 : length + yearDay;
        if (offset >= 0 && offset < length &&
            (!hasMonthRanges || inListedMonths.contains(offset))) {
            selected.insert(offset);
        }
    }
    if (rules.hasMonthDays) {
        for (std::int64_t month = 1; month <= 12; ++month) {
            if (!hasMonthRanges || rules.monthListed(month)) {
                rules.insertMonthDays(selected, monthOffset(month), Day::monthLength(year, month));
            }
        }
    }
    const bool daysListed = rules.hasYearDays || rules.hasMonthDays;

    if (rules.hasWeekdays) {
        PeriodDays matching;
        if (hasMonthRanges) {
            for (std::int64_t month = 1; month <= 12; ++month) {
                if (rules.monthListed(month)) {
                    const std::int64_t offset = monthOffset(month);
                    rules.insertWeekdayMatches(matching, offset, firstDay + offset,
                                               Day::monthLength(year, month));
                }
            }
        } else {
            rules.insertWeekdayMatches(matching, 0, firstDay, length);
        }
        if (daysListed) {
            selected &= matching;
            return selected;
        }
        return matching;
    }
    if (daysListed) {
        return selected;
    }
    // Neither days nor weekdays: the reference day's number, in each listed month or else in the
    // reference month, where that date exists.
    for (std::int64_t month = 1; month <= 12; ++month) {
        const bool listed =
            hasMonthRanges ? rules.monthListed(month) : month == m_reference.month();
        if (listed && Day::valid(year, month, m_reference.day())) {
            selected.insert(monthOffset(month) + m_reference.day() - 1);
        }
    }
    return selected;
}

} // namespace tallyfern
