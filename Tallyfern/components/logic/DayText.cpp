#include "Tallyfern/components/logic/DayText.h"

#include <array>
#include <cstdio>

namespace tallyfern {
namespace {

constexpr std::array<const char*, 12> kMonths{"January", "February", "March",     "April",
                                              "May",     "June",     "July",      "August",
                                              "September", "October", "November", "December"};

bool isMonth(std::int64_t month) {
    return month >= 1 && month <= 12;
}

} // namespace

std::string monthName(std::int64_t month) {
    return isMonth(month) ? kMonths[static_cast<std::size_t>(month - 1)] : "???";
}

std::string shortMonthName(std::int64_t month) {
    return isMonth(month) ? std::string(kMonths[static_cast<std::size_t>(month - 1)], 3) : "???";
}

std::string dayText(const Day& day) {
    return shortMonthName(day.month()) + " " + std::to_string(day.day()) + ", " +
           std::to_string(day.year());
}

std::string compactDayText(const Day& day) {
    char year[8];
    std::snprintf(year, sizeof year, "%02d", static_cast<int>(((day.year() % 100) + 100) % 100));
    return std::to_string(day.month()) + "/" + std::to_string(day.day()) + "/" + year;
}

std::string monthYearText(const Day& day) {
    return shortMonthName(day.month()) + " " + std::to_string(day.year());
}

} // namespace tallyfern
