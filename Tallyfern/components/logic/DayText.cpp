#include "Tallyfern/components/logic/DayText.h"

#include <array>

namespace tallyfern {

std::string shortMonthName(std::int64_t month) {
    static constexpr std::array<const char*, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return month >= 1 && month <= 12 ? kMonths[static_cast<std::size_t>(month - 1)] : "???";
}

std::string dayText(const Day& day) {
    return shortMonthName(day.month()) + " " + std::to_string(day.day()) + ", " +
           std::to_string(day.year());
}

} // namespace tallyfern
