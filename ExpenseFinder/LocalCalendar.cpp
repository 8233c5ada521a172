#include "ExpenseFinder/LocalCalendar.h"

#include <algorithm>
#include <cmath>

namespace tallyfern::localcalendar {

Instant startOfDay(const Clock& clock, std::chrono::year_month_day day) {
    const double localSeconds =
        static_cast<double>(std::chrono::sys_days(day).time_since_epoch().count()) * 86400.0;
    // The offset at the guess, then at the corrected instant, settles the day's start also next
    // to a change of the zone's offset.
    const Instant guess = Instant::fromUnixSeconds(localSeconds);
    const Instant first = guess.adding(-clock.utcOffsetSeconds(guess));
    return guess.adding(-clock.utcOffsetSeconds(first));
}

std::chrono::year_month_day dayOf(const Clock& clock, Instant instant) {
    // Instants far outside any statement (or not numbers) are held to about ±28,000 years, the
    // range the calendar types can hold.
    constexpr double kLimit = 9e11;
    double local = instant.unixSeconds() + clock.utcOffsetSeconds(instant);
    local = std::isnan(local) ? 0.0 : std::clamp(local, -kLimit, kLimit);
    const auto days = static_cast<long long>(std::floor(local / 86400.0));
    return std::chrono::year_month_day(std::chrono::sys_days(std::chrono::days(days)));
}

int monthKey(const Clock& clock, Instant instant) {
    const auto day = dayOf(clock, instant);
    return static_cast<int>(day.year()) * 100 +
           static_cast<int>(static_cast<unsigned>(day.month()));
}

} // namespace tallyfern::localcalendar
