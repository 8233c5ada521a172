#include "Model/Scheduling/Day.h"

#include "Platform/Clock.h"
#include "Platform/IntegerText.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <ostream>

namespace tallyfern {

namespace {

using std::chrono::days;
using std::chrono::sys_days;
using std::chrono::year_month_day;

constexpr std::int64_t kMinYear = static_cast<int>(std::chrono::year::min());
constexpr std::int64_t kMaxYear = static_cast<int>(std::chrono::year::max());
constexpr std::int64_t kSecondsPerDay = 86400;

constexpr std::int64_t serialOf(std::int64_t year, unsigned month, unsigned day) {
    const sys_days date{std::chrono::year(static_cast<int>(year)) / std::chrono::month(month) /
                        std::chrono::day(day)};
    return date.time_since_epoch().count();
}

constexpr std::int64_t kMinSerial = serialOf(kMinYear, 1, 1);
constexpr std::int64_t kMaxSerial = serialOf(kMaxYear, 12, 31);

std::int64_t clampSerial(__int128 serial) {
    return static_cast<std::int64_t>(std::clamp<__int128>(serial, kMinSerial, kMaxSerial));
}

__int128 floorDiv(__int128 value, __int128 divisor) {
    __int128 quotient = value / divisor;
    if ((value % divisor != 0) && ((value < 0) != (divisor < 0))) {
        --quotient;
    }
    return quotient;
}

__int128 monthIndexOf(const Day& day) {
    return static_cast<__int128>(day.year()) * 12 + (static_cast<__int128>(day.month()) - 1);
}

// Months added to a normalised day, the day number kept or clamped to the target month's end.
Day addingMonthsClamped(const Day& normalised, __int128 months) {
    if (months == 0) {
        return normalised;
    }
    const __int128 target = monthIndexOf(normalised) + months;
    const __int128 year = floorDiv(target, 12);
    if (year < kMinYear) {
        return Day::fromSerial(kMinSerial);
    }
    if (year > kMaxYear) {
        return Day::fromSerial(kMaxSerial);
    }
    const auto month = static_cast<std::int64_t>(target - year * 12 + 1);
    const auto wholeYear = static_cast<std::int64_t>(year);
    return Day(wholeYear, month, std::min(normalised.day(), Day::monthLength(wholeYear, month)));
}

void appendTwoDigits(std::string& text, std::int64_t value) {
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    if (end - buffer < 2) {
        text += '0';
    }
    text.append(buffer, end);
}

} // namespace

bool Day::isLeapYear(std::int64_t year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

std::int64_t Day::monthLength(std::int64_t year, std::int64_t month) {
    constexpr std::int64_t kLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) {
        return 0;
    }
    return month == 2 && isLeapYear(year) ? 29 : kLengths[month - 1];
}

bool Day::valid(std::int64_t year, std::int64_t month, std::int64_t day) {
    return month >= 1 && month <= 12 && day >= 1 && year >= 1583 && year <= 9999 &&
           day <= monthLength(year, month);
}

std::int64_t Day::minSerial() {
    return kMinSerial;
}
std::int64_t Day::maxSerial() {
    return kMaxSerial;
}

std::int64_t Day::serial() const {
    // Fast path for a real day within the calendar.
    if (m_year >= kMinYear && m_year <= kMaxYear && m_month >= 1 && m_month <= 12 && m_day >= 1 &&
        m_day <= 28) {
        return serialOf(m_year, static_cast<unsigned>(m_month), static_cast<unsigned>(m_day));
    }
    // Normalise the month the way the calendar forms an instant; outside the calendar the
    // nearest end stands in.
    const __int128 monthIndex = monthIndexOf(*this);
    const __int128 year = floorDiv(monthIndex, 12);
    if (year < kMinYear) {
        return kMinSerial;
    }
    if (year > kMaxYear) {
        return kMaxSerial;
    }
    const auto month = static_cast<unsigned>(monthIndex - year * 12 + 1);
    const std::int64_t monthStart = serialOf(static_cast<std::int64_t>(year), month, 1);
    return clampSerial(static_cast<__int128>(monthStart) + m_day - 1);
}

Day Day::fromSerial(std::int64_t serial) {
    const year_month_day date{sys_days{days{std::clamp(serial, kMinSerial, kMaxSerial)}}};
    return Day(static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
               static_cast<unsigned>(date.day()));
}

Day Day::adding(std::int64_t years, std::int64_t months, std::int64_t weeks,
                std::int64_t days) const {
    Day result = fromSerial(serial());
    result = addingMonthsClamped(result, static_cast<__int128>(years) * 12);
    result = addingMonthsClamped(result, months);
    const __int128 dayCount = static_cast<__int128>(weeks) * 7 + days;
    if (dayCount == 0) {
        return result;
    }
    return fromSerial(clampSerial(result.serial() + dayCount));
}

Day Day::addingDays(std::int64_t days) const {
    return fromSerial(clampSerial(static_cast<__int128>(serial()) + days));
}

std::int64_t Day::daysTowards(const Day& other) const {
    return other.serial() - serial();
}

Day Day::monthEnd() const {
    const Day first = fromSerial(monthBegin().serial());
    return Day(first.year(), first.month(), monthLength(first.year(), first.month()));
}

bool Day::isMonthEnd() const {
    return m_month >= 1 && m_month <= 12 && m_day == monthLength(m_year, m_month);
}

Weekday Day::weekday() const {
    const std::chrono::weekday weekday{sys_days{days{serial()}}};
    return static_cast<Weekday>(weekday.c_encoding());
}

Day Day::weekBegin(Weekday firstDayOfWeek) const {
    const int back = (ordinal(weekday()) - ordinal(firstDayOfWeek) + 7) % 7;
    return addingDays(-back);
}

std::int64_t Day::dayOfYear() const {
    const Day normalised = fromSerial(serial());
    return normalised.serial() - Day(normalised.year(), 1, 1).serial() + 1;
}

Instant Day::date() const {
    return Instant::fromUnixSeconds(static_cast<double>(serial() * kSecondsPerDay));
}

Day Day::fromDate(Instant date) {
    const double dayCount = std::floor(date.unixSeconds() / kSecondsPerDay);
    if (!(dayCount >= static_cast<double>(kMinSerial))) { // also NaN
        return fromSerial(kMinSerial);
    }
    if (dayCount > static_cast<double>(kMaxSerial)) {
        return fromSerial(kMaxSerial);
    }
    return fromSerial(static_cast<std::int64_t>(dayCount));
}

Day Day::today(const Clock& clock) {
    const Instant now = clock.now();
    return fromDate(now.adding(clock.utcOffsetSeconds(now)));
}

Instant Day::localDate(const Clock& clock) const {
    // Midnight local time is the GMT midnight shifted by the offset that holds at that moment;
    // the second look settles days on which the offset changes.
    const Instant midnightGmt = date();
    const Instant guess = midnightGmt.adding(-clock.utcOffsetSeconds(midnightGmt));
    return midnightGmt.adding(-clock.utcOffsetSeconds(guess));
}

std::string Day::description() const {
    std::string text = std::to_string(m_year);
    text += '-';
    appendTwoDigits(text, m_month);
    text += '-';
    appendTwoDigits(text, m_day);
    return text;
}

std::optional<Day> Day::parse(std::string_view text) {
    // The month and day take the last six characters: "-MM-dd".
    if (text.size() < 7 || text[text.size() - 3] != '-' || text[text.size() - 6] != '-') {
        return std::nullopt;
    }
    const auto month = parseInteger(text.substr(text.size() - 5, 2), IntegerSigns::none);
    const auto day = parseInteger(text.substr(text.size() - 2, 2), IntegerSigns::none);
    const auto year = parseInteger(text.substr(0, text.size() - 6), IntegerSigns::minusOnly);
    if (!month || !day || !year) {
        return std::nullopt;
    }
    if (*month < 1 || *month > 12 || *day < 1 || *day > monthLength(*year, *month)) {
        return std::nullopt;
    }
    return Day(*year, *month, *day);
}

std::ostream& operator<<(std::ostream& out, const Day& day) {
    return out << day.description();
}

} // namespace tallyfern
