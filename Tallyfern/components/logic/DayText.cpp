/*
 * Turns a Day or a month number into the short texts that screens show. Locale-dependent forms are
 * left to the formatter that DayFormatter::shared() returns for the given id; the compact date and
 * the English month names are built here and take no locale.
 */
#include "Tallyfern/components/logic/DayText.h"

#include "Model/Scheduling/DayFormatter.h"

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

std::string dayText(const Day& day, std::string_view localeId) {
    return DayFormatter::shared(localeId).abbreviated(day);
}

std::string monthYearText(const Day& day, std::string_view localeId) {
    return DayFormatter::shared(localeId).withPattern(day, "MMM yyyy");
}

std::string shortMonthText(const Day& day, std::string_view localeId) {
    return DayFormatter::shared(localeId).withPattern(day, "MMM");
}

std::string compactDayText(const Day& day) {
    char year[8];
    // In C++ % keeps the sign of the dividend, so 100 is added and the remainder taken again: year
    // -5 gives -5, then 95. Year 2007 gives 7, padded to "07".
    std::snprintf(year, sizeof year, "%02d", static_cast<int>(((day.year() % 100) + 100) % 100));
    return std::to_string(day.month()) + "/" + std::to_string(day.day()) + "/" + year;
}

std::string englishMonthName(std::int64_t month) {
    return isMonth(month) ? kMonths[static_cast<std::size_t>(month - 1)] : "???";
}

std::string englishShortMonthName(std::int64_t month) {
    // Each name is ASCII with at least three letters, so three bytes are three letters: month 9
    // gives "Sep".
    return isMonth(month) ? std::string(kMonths[static_cast<std::size_t>(month - 1)], 3) : "???";
}

} // namespace tallyfern
