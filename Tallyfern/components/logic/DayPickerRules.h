#pragma once

// Converting between the model's calendar days and the instants a date picker works on.
//
// A day is shown and read back in GMT, the model's fixed calendar zone, so the day chosen is the
// day stored for a user in any time zone. The default range of a picker runs from the start of
// 1 January 2000 to 23:59:59 on 31 December ten years after this year, both in the user's zone;
// seen in GMT its first day can be 31 December 1999 (east of GMT) and its last 1 January of the
// following year (west of GMT).

#include "Model/Scheduling/Day.h"
#include "Platform/Instant.h"

#include <string>
#include <string_view>

namespace tallyfern {

class Clock;

// The instant the picker shows for a day: midnight GMT.
[[nodiscard]] Instant pickerInstant(const Day& day);
// The day stored for an instant the user chose: its GMT calendar day.
[[nodiscard]] Day pickedDay(Instant chosen);

struct DayRange {
    Day first;
    Day last;
    friend bool operator==(const DayRange&, const DayRange&) = default;
};

// The default range of instants, as the GMT days the picker offers.
[[nodiscard]] DayRange defaultDayPickerRange(const Clock& clock);

// The display format of a picker that writes the day as the screens do (an ICU pattern such as
// "d. MMM y"), in the pattern letters of Qt's date edit ("d. MMM yyyy"). The picker counts in
// the Gregorian calendar only, so a pattern with an era or a field it cannot show gives the ISO
// form "yyyy-MM-dd" rather than a day that reads as another.
[[nodiscard]] std::string dayPickerDisplayFormat(std::string_view icuPattern);

} // namespace tallyfern
