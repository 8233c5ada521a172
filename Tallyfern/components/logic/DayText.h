#pragma once

// How the screens write a day and a month, one form per kind of place. Days and a chart's months
// are written in the user's locale (the app passes the interface's locale id, tests "en_US"); the
// forms that their screens fix stay as they are, in English. The statement's long form is the
// report's own (ReportText).
//   dayText               "Mar 7, 2025"  "7. März 2025"  a day in a sentence, a card or a table
//   monthYearText         "Mar 2025"     "März 2025"     a month of a given year (a chart's marker)
//   shortMonthText        "Mar"          "März"          a month on a chart's axis
//   compactDayText        "3/7/25"       fixed           the narrow date cells of an expense log
//   englishMonthName      "March"        fixed           the month picker of a yearly date
//   englishShortMonthName "Mar"          fixed           an occurrence label ("Yearly, Mar 15")

#include "Model/Scheduling/Day.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tallyfern {

// Year, abbreviated month and day in the locale's order (Day::localizedShort).
[[nodiscard]] std::string dayText(const Day& day, std::string_view localeId);
// The pattern "MMM yyyy" with the locale's month names.
[[nodiscard]] std::string monthYearText(const Day& day, std::string_view localeId);
// The pattern "MMM" with the locale's month names.
[[nodiscard]] std::string shortMonthText(const Day& day, std::string_view localeId);

// "3/7/25": month and day without leading zeros, the year's last two digits.
[[nodiscard]] std::string compactDayText(const Day& day);
// "January" … "December" and "Jan" … "Dec"; "???" for a month outside 1–12, so a damaged record
// still shows something.
[[nodiscard]] std::string englishMonthName(std::int64_t month);
[[nodiscard]] std::string englishShortMonthName(std::int64_t month);

} // namespace tallyfern
