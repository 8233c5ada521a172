#include "Tallyfern/components/logic/DayPickerRules.h"

#include "Platform/Clock.h"

#include <algorithm>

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

std::string dayPickerDisplayFormat(std::string_view icuPattern) {
    const auto isAsciiLetter = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    };
    std::string format;
    std::size_t index = 0;
    while (index < icuPattern.size()) {
        const char c = icuPattern[index];
        if (c == '\'') {
            // Quoted text and a doubled quote mean the same in both pattern languages.
            const std::size_t close = icuPattern.find('\'', index + 1);
            const std::size_t end = close == std::string_view::npos ? icuPattern.size() : close + 1;
            format.append(icuPattern.substr(index, end - index));
            index = end;
            continue;
        }
        if (!isAsciiLetter(c)) {
            format.push_back(c);
            ++index;
            continue;
        }
        std::size_t run = 1;
        while (index + run < icuPattern.size() && icuPattern[index + run] == c) {
            ++run;
        }
        index += run;
        switch (c) {
        case 'y':
        case 'u':
            format += "yyyy";
            break;
        case 'M':
        case 'L':
            format.append(std::min<std::size_t>(run, 4), 'M');
            break;
        case 'd':
            format.append(std::min<std::size_t>(run, 2), 'd');
            break;
        case 'E':
            format += run <= 3 ? "ddd" : "dddd";
            break;
        default:
            return "yyyy-MM-dd";
        }
    }
    return format;
}

} // namespace tallyfern
