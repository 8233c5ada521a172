#include "Quotes/MarketHours.h"

#include <date/tz.h>

#include <chrono>
#include <cmath>
#include <exception>

namespace tallyfern {

namespace {

using std::chrono::days;
using std::chrono::minutes;
using std::chrono::seconds;

// Instants beyond some 30,000 years from now carry no calendar meaning for trading hours, and
// keeping them out avoids overflow in the calendar arithmetic.
constexpr double kMaxCalendarSeconds = 1e12;

std::optional<date::sys_seconds> systemSeconds(Instant instant) {
    const double unix = instant.unixSeconds();
    if (!std::isfinite(unix) || std::fabs(unix) > kMaxCalendarSeconds) {
        return std::nullopt;
    }
    return date::sys_seconds(seconds(static_cast<std::int64_t>(std::floor(unix))));
}

Instant instantOf(date::sys_seconds time) {
    return Instant::fromUnixSeconds(static_cast<double>(time.time_since_epoch().count()));
}

struct LocalMoment {
    date::local_days day;
    date::weekday weekday;
    std::int64_t minuteOfDay;
};

LocalMoment localMoment(const date::time_zone& zone, date::sys_seconds time) {
    const date::local_seconds local = zone.to_local(time);
    const date::local_days day = date::floor<days>(local);
    return {day, date::weekday(day), std::chrono::duration_cast<minutes>(local - day).count()};
}

bool isWeekend(date::weekday weekday) {
    return weekday == date::Saturday || weekday == date::Sunday;
}

} // namespace

MarketHours::MarketHours(std::string_view timeZoneIdentifier, std::int64_t openMinute,
                         std::int64_t closeMinute)
    : m_timeZone(nullptr), m_openMinute(openMinute), m_closeMinute(closeMinute) {
    try {
        m_timeZone = date::locate_zone(timeZoneIdentifier);
    } catch (const std::exception&) {
        m_timeZone = nullptr; // unknown zone, or no zone database on this machine
    }
}

bool MarketHours::isOpen(Instant at) const {
    const auto time = systemSeconds(at);
    if (!m_timeZone || !time) {
        return false;
    }
    const LocalMoment local = localMoment(*m_timeZone, *time);
    return !isWeekend(local.weekday) && m_openMinute <= local.minuteOfDay &&
           local.minuteOfDay < m_closeMinute;
}

std::optional<Instant> MarketHours::mostRecentClose(Instant before) const {
    const auto time = systemSeconds(before);
    if (!m_timeZone || !time) {
        return std::nullopt;
    }
    const LocalMoment local = localMoment(*m_timeZone, *time);
    date::local_days closingDay = local.day;
    if (local.weekday == date::Saturday) {
        closingDay -= days(1);
    } else if (local.weekday == date::Sunday) {
        closingDay -= days(2);
    } else if (local.minuteOfDay < m_closeMinute) {
        closingDay -= days(local.weekday == date::Monday ? 3 : 1);
    }
    const date::local_seconds closeTime = closingDay + minutes(m_closeMinute);
    // A close inside a skipped or repeated hour takes the earlier reading; no exchange of the
    // table closes at such a time.
    return instantOf(m_timeZone->to_sys(closeTime, date::choose::earliest));
}

} // namespace tallyfern
