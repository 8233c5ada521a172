#pragma once

// The seven days of the week, Sunday first. The ordinal (Sunday 0 … Saturday 6) is the enum's
// value; the calendar's weekday number is the ordinal plus one. Weekdays have no stored form of
// their own: recurrence-rule text writes them as "SU" … "SA".

#include <cstdint>
#include <optional>
#include <string_view>

namespace tallyfern {

enum class Weekday : std::uint8_t {
    sunday = 0,
    monday = 1,
    tuesday = 2,
    wednesday = 3,
    thursday = 4,
    friday = 5,
    saturday = 6,
};

[[nodiscard]] constexpr int ordinal(Weekday weekday) {
    return static_cast<int>(weekday);
}

// 1 (Sunday) … 7 (Saturday); any other number gives nothing.
[[nodiscard]] constexpr std::optional<Weekday> weekdayFromCalendarWeekday(std::int64_t number) {
    if (number < 1 || number > 7) {
        return std::nullopt;
    }
    return static_cast<Weekday>(number - 1);
}

// The two-letter code of recurrence-rule text: "SU", "MO", … "SA".
[[nodiscard]] constexpr std::string_view code(Weekday weekday) {
    constexpr std::string_view kCodes[] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};
    return kCodes[ordinal(weekday)];
}

// Exactly one of the seven codes, upper case; anything else gives nothing.
[[nodiscard]] constexpr std::optional<Weekday> parseWeekdayCode(std::string_view text) {
    for (int index = 0; index < 7; ++index) {
        const auto weekday = static_cast<Weekday>(index);
        if (code(weekday) == text) {
            return weekday;
        }
    }
    return std::nullopt;
}

} // namespace tallyfern
