#pragma once

// How the screens write a day and a month, one form per kind of place. English only, like the
// rest of the interface's texts; the statement's long form is the report's own (ReportText).
//   dayText          "Mar 7, 2025"   a day in a sentence, a detail, a card or a table
//   compactDayText   "3/7/25"        the narrow date cells of an expense log's rows
//   monthName        "March"         a month in a title ("March Income") or a picker
//   shortMonthName   "Mar"           a month in a narrow place (a chart's axis, "Yearly, Mar 15")
//   monthYearText    "Mar 2025"      a month of a given year (a chart's marker)

#include "Model/Scheduling/Day.h"

#include <cstdint>
#include <string>

namespace tallyfern {

// "January" … "December" and "Jan" … "Dec"; "???" for a month outside 1–12, so a damaged record
// still shows something.
[[nodiscard]] std::string monthName(std::int64_t month);
[[nodiscard]] std::string shortMonthName(std::int64_t month);
// "Mar 7, 2025".
[[nodiscard]] std::string dayText(const Day& day);
// "3/7/25": month and day without leading zeros, the year's last two digits.
[[nodiscard]] std::string compactDayText(const Day& day);
// "Mar 2025".
[[nodiscard]] std::string monthYearText(const Day& day);

} // namespace tallyfern
