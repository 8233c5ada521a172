#include "Tallyfern/components/logic/DayPickerRules.h"

#include "Platform/Clock.h"

namespace tallyfern {

namespace {

// The instant of a wall-clock time in the user's zone.
Instant localInstant(const Clock& clock, const Day& day, int hour, int minute, int second) {
    const Instant asGmt = day.date().adding(hour * 3600.0 + minute * 60.0 + second);
    // The offset at the GMT reading is the offset at the wall time except within an hour of a
    // zone change; ask again at the corrected instant to settle it.
    const Instant first = asGmt.adding(-clock.utcOffsetSeconds(asGmt));
    return asGmt.adding(-clock.utcOffsetSeconds(first));
}

} // namespace

Instant pickerInstant(const Day& day) {
    return day.date();
}

Day pickedDay(Instant chosen) {
    return Day::fromDate(chosen);
}

DayRange defaultDayPickerRange(const Clock& clock) {
    const std::int64_t lastYear = Day::today(clock).year() + 10;
    const Instant start = localInstant(clock, Day(2000, 1, 1), 0, 0, 0);
    const Instant end = localInstant(clock, Day(lastYear, 12, 31), 23, 59, 59);
    return {pickedDay(start), pickedDay(end)};
}

} // namespace tallyfern
