#pragma once

// Helpers shared by the quotes tests: instants from UTC wall-clock readings, and quotes.

#include "Platform/Instant.h"
#include "Quotes/FetchedQuote.h"

#include <chrono>
#include <string>

namespace tallyfern::test {

// The instant of a UTC reading; tests give exchange times already converted by hand, so the time
// zone database is checked against an independent reading.
inline Instant utc(int year, unsigned month, unsigned day, int hour = 0, int minute = 0,
                   int second = 0) {
    using namespace std::chrono;
    const sys_seconds time = sys_days(std::chrono::year(year) / month / day) + hours(hour) +
                             minutes(minute) + seconds(second);
    return Instant::fromUnixSeconds(static_cast<double>(time.time_since_epoch().count()));
}

inline FetchedQuote quote(std::string symbol, const char* price, Instant fetchedAt) {
    const Decimal value = Decimal::precise(price);
    return FetchedQuote{std::move(symbol), value,        Decimal(), value, std::nullopt, "USD",
                        std::nullopt,      std::nullopt, fetchedAt};
}

} // namespace tallyfern::test
