#pragma once

// A moment in time as the documents store it: seconds since 2001-01-01 00:00:00 UTC, kept as the
// exact double that was read or written (binary property-list dates, JSON numbers).

#include <compare>

namespace tallyfern {

struct Instant {
    double secondsSinceReferenceDate = 0;

    // 0001-01-01 00:00:00 UTC, the "long ago" that new records carry until they are stamped.
    static constexpr Instant distantPast() { return Instant{-63114076800.0}; }
    // Seconds between 1970-01-01 and 2001-01-01.
    static constexpr double kUnixToReference = 978307200.0;

    static constexpr Instant fromUnixSeconds(double seconds) {
        return Instant{seconds - kUnixToReference};
    }
    [[nodiscard]] constexpr double unixSeconds() const {
        return secondsSinceReferenceDate + kUnixToReference;
    }
    [[nodiscard]] constexpr Instant adding(double seconds) const {
        return Instant{secondsSinceReferenceDate + seconds};
    }

    friend constexpr bool operator==(Instant, Instant) = default;
    friend constexpr auto operator<=>(Instant a, Instant b) {
        return a.secondsSinceReferenceDate <=> b.secondsSinceReferenceDate;
    }
};

} // namespace tallyfern
