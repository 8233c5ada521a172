#pragma once

// How the screens write a day and a month: "Mar 7, 2025" and "Mar". English only, like the rest
// of the interface's texts; the statement's long form is the report's own.

#include "Model/Scheduling/Day.h"

#include <cstdint>
#include <string>

namespace tallyfern {

// "Jan" … "Dec"; "???" for a month outside 1–12, so a damaged record still shows something.
[[nodiscard]] std::string shortMonthName(std::int64_t month);
// "Mar 7, 2025".
[[nodiscard]] std::string dayText(const Day& day);

} // namespace tallyfern
