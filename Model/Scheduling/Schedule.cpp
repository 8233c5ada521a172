#include "Model/Scheduling/Schedule.h"

#include "Platform/Decimal.h"
#include "Platform/Hashing.h"

#include <algorithm>
#include <limits>
#include <ostream>

namespace tallyfern {

namespace {

using Frequency = Schedule::Frequency;
using Position = Schedule::Position;

const std::vector<Schedule::WeekdayPosition>& standardWeekdays() {
    static const std::vector<Schedule::WeekdayPosition> weekdays = {
        {Weekday::monday, Position::none()},    {Weekday::tuesday, Position::none()},
        {Weekday::wednesday, Position::none()}, {Weekday::thursday, Position::none()},
        {Weekday::friday, Position::none()},
    };
    return weekdays;
}

const std::vector<std::int64_t>& firstHalfOfMonth() {
    static const std::vector<std::int64_t> days = {1, 2,  3,  4,  5,  6,  7, 8,
                                                   9, 10, 11, 12, 13, 14, 15};
    return days;
}

Schedule standardWeekdayPreset(Frequency frequency, std::vector<std::int64_t> months,
                               bool firstHalfOnly, Position position) {
    Schedule schedule;
    schedule.frequency = frequency;
    schedule.months = std::move(months);
    if (firstHalfOnly) {
        schedule.monthDays = firstHalfOfMonth();
    }
    schedule.weekdays = standardWeekdays();
    schedule.positions = {position};
    return schedule;
}

// Occurrences per year as a fraction: numerator ÷ (denominator × interval).
struct Rate {
    __int128 numerator;
    __int128 denominator;
};

Rate occurrenceRate(const Schedule& schedule) {
    const std::int64_t k = !schedule.monthDays.empty() && schedule.weekdays.empty()
                               ? static_cast<std::int64_t>(schedule.monthDays.size())
                               : 1;
    const auto listedMonths = static_cast<std::int64_t>(schedule.months.size());
    switch (schedule.frequency) {
    case Frequency::none:
        return {0, 1};
    case Frequency::daily:
        return {3652425, 10000};
    case Frequency::weekly:
        return {52143, 1000};
    case Frequency::monthly:
        return {static_cast<__int128>(listedMonths == 0 ? 12 : listedMonths) * k, 1};
    case Frequency::yearly:
        return {static_cast<__int128>(listedMonths == 0 ? 1 : listedMonths) * k, 1};
    }
    return {0, 1};
}

} // namespace

std::string_view code(Schedule::Frequency frequency) {
    switch (frequency) {
    case Frequency::none:
        return "NONE";
    case Frequency::daily:
        return "DAILY";
    case Frequency::weekly:
        return "WEEKLY";
    case Frequency::monthly:
        return "MONTHLY";
    case Frequency::yearly:
        return "YEARLY";
    }
    return "NONE";
}

std::optional<Schedule::Frequency> parseFrequency(std::string_view text) {
    for (const Frequency frequency : {Frequency::none, Frequency::daily, Frequency::weekly,
                                      Frequency::monthly, Frequency::yearly}) {
        if (code(frequency) == text) {
            return frequency;
        }
    }
    return std::nullopt;
}

const Schedule& Schedule::monthlyOnLastStandardWeekday() {
    static const Schedule preset =
        standardWeekdayPreset(Frequency::monthly, {}, false, Position::last());
    return preset;
}

const Schedule& Schedule::monthlyOnFirstStandardWeekday() {
    static const Schedule preset =
        standardWeekdayPreset(Frequency::monthly, {}, false, Position::first());
    return preset;
}

const Schedule& Schedule::monthlyMidMonth() {
    static const Schedule preset =
        standardWeekdayPreset(Frequency::monthly, {}, true, Position::last());
    return preset;
}

const Schedule& Schedule::quarterlyOnLastStandardWeekday() {
    static const Schedule preset =
        standardWeekdayPreset(Frequency::monthly, {3, 6, 9, 12}, false, Position::last());
    return preset;
}

const Schedule& Schedule::quarterlyOnFirstStandardWeekday() {
    static const Schedule preset =
        standardWeekdayPreset(Frequency::monthly, {3, 6, 9, 12}, false, Position::first());
    return preset;
}

const Schedule& Schedule::quarterlyMidMonth() {
    static const Schedule preset =
        standardWeekdayPreset(Frequency::monthly, {3, 6, 9, 12}, true, Position::last());
    return preset;
}

const Schedule& Schedule::quarterlyJanOnLastWeekday() {
    static const Schedule preset =
        standardWeekdayPreset(Frequency::monthly, {1, 4, 7, 10}, false, Position::last());
    return preset;
}

const Schedule& Schedule::quarterlyJanOnFirstWeekday() {
    static const Schedule preset =
        standardWeekdayPreset(Frequency::monthly, {1, 4, 7, 10}, false, Position::first());
    return preset;
}

const Schedule& Schedule::quarterlyJanMidMonth() {
    static const Schedule preset =
        standardWeekdayPreset(Frequency::monthly, {1, 4, 7, 10}, true, Position::last());
    return preset;
}

const Schedule& Schedule::quarterlyFebOnLastWeekday() {
    static const Schedule preset =
        standardWeekdayPreset(Frequency::monthly, {2, 5, 8, 11}, false, Position::last());
    return preset;
}

const Schedule& Schedule::quarterlyFebOnFirstWeekday() {
    static const Schedule preset =
        standardWeekdayPreset(Frequency::monthly, {2, 5, 8, 11}, false, Position::first());
    return preset;
}

const Schedule& Schedule::quarterlyFebMidMonth() {
    static const Schedule preset =
        standardWeekdayPreset(Frequency::monthly, {2, 5, 8, 11}, true, Position::last());
    return preset;
}

const Schedule& Schedule::yearlyFirstWeekday() {
    static const Schedule preset =
        standardWeekdayPreset(Frequency::yearly, {1}, false, Position::first());
    return preset;
}

const Schedule& Schedule::yearlyLastWeekday() {
    static const Schedule preset =
        standardWeekdayPreset(Frequency::yearly, {12}, false, Position::last());
    return preset;
}

const Schedule& Schedule::yearlyMidYear() {
    static const Schedule preset =
        standardWeekdayPreset(Frequency::yearly, {7}, true, Position::last());
    return preset;
}

Schedule Schedule::yearlyOnDate(std::int64_t month, std::int64_t day) {
    Schedule schedule;
    schedule.frequency = Frequency::yearly;
    schedule.months = {month};
    schedule.monthDays = {day};
    return schedule;
}

Decimal Schedule::occurrencesPerYear() const {
    // The daily and weekly figures come from their decimal text so that they are exact.
    static const Decimal kDaysPerYear = Decimal::precise("365.2425");
    static const Decimal kWeeksPerYear = Decimal::precise("52.143");
    const Rate rate = occurrenceRate(*this);
    Decimal perPeriod;
    switch (frequency) {
    case Frequency::none:
        return Decimal(0);
    case Frequency::daily:
        perPeriod = kDaysPerYear;
        break;
    case Frequency::weekly:
        perPeriod = kWeeksPerYear;
        break;
    case Frequency::monthly:
    case Frequency::yearly:
        perPeriod = Decimal::fromParts(false, static_cast<unsigned __int128>(rate.numerator), 0);
        break;
    }
    return perPeriod / Decimal(interval);
}

std::int64_t Schedule::occurrenceLimit() const {
    // The truncation of occurrencesPerYear() × 100, in integers: the daily and weekly quotients
    // are never whole numbers and the monthly and yearly ones are exact fractions, so integer
    // division gives the same figure as the decimal route without its cost on every expansion.
    if (interval < 1) {
        return 0;
    }
    const Rate rate = occurrenceRate(*this);
    const __int128 limit = rate.numerator * 100 / (rate.denominator * interval);
    return static_cast<std::int64_t>(
        std::min<__int128>(limit, std::numeric_limits<std::int64_t>::max()));
}

bool Schedule::isPlain() const {
    return months.empty() && yearDays.empty() && monthDays.empty() && weekdays.empty() &&
           positions.empty() && excludes.empty();
}

bool Schedule::isDeterministic() const {
    switch (frequency) {
    case Frequency::none:
    case Frequency::daily:
        return true;
    case Frequency::weekly:
        return hasWeekdays();
    case Frequency::monthly:
        return hasWeekdays() || hasMonthDays();
    case Frequency::yearly:
        return (hasWeekdays() || hasMonthDays() || hasYearDays()) && hasMonths();
    }
    return false;
}

bool Schedule::isReliablyCountable() const {
    // A set position or a lone weekday ordinal picks per period; a yearly period spanning several
    // months then still yields one day, not one per month.
    const bool finalResult = frequency != Frequency::yearly || months.size() < 2;
    const bool hasPositions = !positions.empty();
    const bool hasExcludes = !excludes.empty();
    // Weekday items count alike in every period when one ordinal item stands alone, or when one
    // set position picks from them.
    const auto weekdayCheck = [&](bool withMonthDays) {
        if (weekdays.size() == 1 && !weekdays.front().position.isNone() && !withMonthDays &&
            !hasPositions) {
            return finalResult;
        }
        return positions.size() == 1 && finalResult;
    };
    const auto weekdaysWithoutMonthDays = [&] { return hasWeekdays() && weekdayCheck(false); };
    const auto withMonthDays = [&] {
        if (hasWeekdays()) {
            return weekdayCheck(true);
        }
        if (hasPositions) {
            return false;
        }
        return frequency == Frequency::monthly || (frequency == Frequency::yearly && hasMonths());
    };

    if (hasMonths()) {
        if (hasYearDays() || hasExcludes ||
            (frequency != Frequency::monthly && frequency != Frequency::yearly)) {
            return false;
        }
        if (hasMonthDays()) {
            return withMonthDays();
        }
        if (hasWeekdays() || hasPositions) {
            return weekdaysWithoutMonthDays();
        }
        return true;
    }
    if (hasYearDays()) {
        return false;
    }
    if (!hasMonthDays() && !hasWeekdays() && !hasPositions && !hasExcludes) {
        return true;
    }
    if (hasExcludes) {
        return false;
    }
    return hasMonthDays() ? withMonthDays() : weekdaysWithoutMonthDays();
}

std::ostream& operator<<(std::ostream& out, const Schedule& schedule) {
    if (schedule.frequency == Frequency::none) {
        return out << "FREQ=NONE";
    }
    return out << schedule.rruleString();
}

} // namespace tallyfern

std::size_t
std::hash<tallyfern::Schedule>::operator()(const tallyfern::Schedule& value) const noexcept {
    std::size_t seed = 0;
    const auto mix = [&seed](std::uint64_t part) {
        tallyfern::hashCombine(seed, std::hash<std::uint64_t>{}(part));
    };
    const auto mixDay = [&mix](const tallyfern::Day& day) {
        mix(static_cast<std::uint64_t>(day.year()));
        mix(static_cast<std::uint64_t>(day.month()));
        mix(static_cast<std::uint64_t>(day.day()));
    };
    mix(static_cast<std::uint64_t>(value.frequency));
    mix(static_cast<std::uint64_t>(value.interval));
    for (const auto* list : {&value.months, &value.yearDays, &value.monthDays}) {
        mix(list->size());
        for (const std::int64_t item : *list) {
            mix(static_cast<std::uint64_t>(item));
        }
    }
    mix(value.weekdays.size());
    for (const auto& item : value.weekdays) {
        mix(static_cast<std::uint64_t>(item.weekday));
        mix(static_cast<std::uint64_t>(item.position.ordinal()));
    }
    mix(value.positions.size());
    for (const auto& position : value.positions) {
        mix(static_cast<std::uint64_t>(position.ordinal()));
    }
    mix(value.end.has_value());
    if (value.end) {
        mix(value.end->day().has_value());
        if (value.end->day()) {
            mixDay(*value.end->day());
        }
        mix(value.end->count().has_value());
        mix(static_cast<std::uint64_t>(value.end->count().value_or(0)));
    }
    mix(value.excludes.size());
    for (const auto& day : value.excludes) {
        mixDay(day);
    }
    mix(static_cast<std::uint64_t>(value.weekstart));
    return seed;
}
