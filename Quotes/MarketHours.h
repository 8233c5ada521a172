#pragma once

// The trading hours of one exchange: a time zone and the local wall-clock minutes at which
// trading starts (inclusive) and ends (the first closed minute, and the time of the close).
// Saturdays and Sundays are the only closed days; there is no holiday calendar.
//
// Zones come from the system's time-zone database (date/tz.h over /usr/share/zoneinfo), whose
// rules follow the operating system's updates. A zone that the database does not know leaves the
// hours without a zone: never open and without a close.

#include "Platform/Instant.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace date {
class time_zone;
}

namespace tallyfern {

class MarketHours {
public:
    MarketHours(std::string_view timeZoneIdentifier, std::int64_t openMinute,
                std::int64_t closeMinute);

    // Null only for an identifier the time-zone database does not know.
    [[nodiscard]] const date::time_zone* timeZone() const { return m_timeZone; }
    [[nodiscard]] std::int64_t openMinute() const { return m_openMinute; }
    [[nodiscard]] std::int64_t closeMinute() const { return m_closeMinute; }

    // Monday to Friday with openMinute <= local minute of the day < closeMinute (seconds ignored).
    [[nodiscard]] bool isOpen(Instant at) const;
    // The last close at or before the moment; nothing when the calendar cannot form it.
    [[nodiscard]] std::optional<Instant> mostRecentClose(Instant before) const;

private:
    const date::time_zone* m_timeZone;
    std::int64_t m_openMinute;
    std::int64_t m_closeMinute;
};

} // namespace tallyfern
