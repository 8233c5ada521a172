#include "Model/Scheduling/ScheduleRules.h"

#include <algorithm>

namespace tallyfern {

namespace {

constexpr std::int64_t kLongestPeriod = 366;
constexpr std::int64_t kMostWeekdaysInPeriod = 53;

// Values within −bound…bound except 0, sorted and unique.
std::vector<std::int16_t> nonZeroWithin(const std::vector<std::int64_t>& values,
                                        std::int64_t bound) {
    std::vector<std::int16_t> kept;
    for (const std::int64_t value : values) {
        if (value != 0 && value >= -bound && value <= bound) {
            kept.push_back(static_cast<std::int16_t>(value));
        }
    }
    std::sort(kept.begin(), kept.end());
    kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
    return kept;
}

} // namespace

ScheduleRules::ScheduleRules(const Schedule& schedule)
    : frequency(schedule.frequency), interval(std::max<std::int64_t>(schedule.interval, 1)),
      weekstart(schedule.weekstart), limit(schedule.occurrenceLimit()),
      hasMonths(schedule.hasMonths()), hasYearDays(schedule.hasYearDays()),
      hasMonthDays(schedule.hasMonthDays()), hasWeekdays(schedule.hasWeekdays()),
      setPositionsOn(!schedule.positions.empty() && schedule.hasExplicit()),
      yearDays(nonZeroWithin(schedule.yearDays, kLongestPeriod)) {
    for (const std::int64_t month : schedule.months) {
        if (month >= 1 && month <= 12) {
            months |= static_cast<std::uint16_t>(1u << month);
        }
    }
    for (const std::int64_t day : schedule.monthDays) {
        if (day >= 1 && day <= 31) {
            monthDaysFromStart |= 1u << day;
        } else if (day <= -1 && day >= -31) {
            monthDaysFromEnd |= 1u << -day;
        }
    }
    for (const auto& item : schedule.weekdays) {
        const int weekday = ordinal(item.weekday);
        const std::int64_t n = item.position.ordinal();
        anyWeekdays |= static_cast<std::uint8_t>(1u << weekday);
        if (n == 0) {
            plainWeekdays |= static_cast<std::uint8_t>(1u << weekday);
        } else if (n > 0 && n <= kMostWeekdaysInPeriod) {
            ordinalsFromStart[static_cast<std::size_t>(weekday)] |= std::uint64_t{1} << n;
        } else if (n < 0 && n >= -kMostWeekdaysInPeriod) {
            ordinalsFromEnd[static_cast<std::size_t>(weekday)] |= std::uint64_t{1} << -n;
        }
    }
    std::vector<std::int64_t> positionOrdinals;
    positionOrdinals.reserve(schedule.positions.size());
    for (const auto& position : schedule.positions) {
        positionOrdinals.push_back(position.ordinal());
    }
    positions = nonZeroWithin(positionOrdinals, kLongestPeriod);
}

void ScheduleRules::insertWeekdayMatches(PeriodDays& days, std::int64_t offset,
                                         std::int64_t firstSerial, std::int64_t length) const {
    const int firstWeekday = ordinal(weekdayOfSerial(firstSerial));
    const int lastWeekday = ordinal(weekdayOfSerial(firstSerial + length - 1));
    for (int weekday = 0; weekday < 7; ++weekday) {
        const std::int64_t first = (weekday - firstWeekday + 7) % 7;
        const std::int64_t last = length - 1 - (lastWeekday - weekday + 7) % 7;
        if ((plainWeekdays >> weekday & 1) != 0) {
            for (std::int64_t day = first; day < length; day += 7) {
                days.insert(offset + day);
            }
        }
        for (std::uint64_t bits = ordinalsFromStart[static_cast<std::size_t>(weekday)]; bits != 0;
             bits &= bits - 1) {
            const std::int64_t day = first + 7 * (std::countr_zero(bits) - 1);
            if (day < length) {
                days.insert(offset + day);
            }
        }
        for (std::uint64_t bits = ordinalsFromEnd[static_cast<std::size_t>(weekday)]; bits != 0;
             bits &= bits - 1) {
            const std::int64_t day = last - 7 * (std::countr_zero(bits) - 1);
            if (day >= 0) {
                days.insert(offset + day);
            }
        }
    }
}

void ScheduleRules::insertMonthDays(PeriodDays& days, std::int64_t offset,
                                    std::int64_t monthLength) const {
    for (std::uint32_t bits = monthDaysFromStart; bits != 0; bits &= bits - 1) {
        const int day = std::countr_zero(bits);
        if (day <= monthLength) {
            days.insert(offset + day - 1);
        }
    }
    for (std::uint32_t bits = monthDaysFromEnd; bits != 0; bits &= bits - 1) {
        const int fromEnd = std::countr_zero(bits);
        if (fromEnd <= monthLength) {
            days.insert(offset + monthLength - fromEnd);
        }
    }
}

PeriodDays ScheduleRules::selectingPositions(const PeriodDays& days) const {
    if (!setPositionsOn || days.empty()) {
        return days;
    }
    PeriodDays selected;
    for (const std::int16_t position : positions) {
        if (const auto offset = days.nth(position)) {
            selected.insert(*offset);
        }
    }
    return selected;
}

} // namespace tallyfern
