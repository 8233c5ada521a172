#include "Model/Scheduling/ScheduleCalc.h"

#include <algorithm>

namespace tallyfern {

namespace {

void appendOnce(std::vector<Day>& days, const Day& day) {
    if (std::find(days.begin(), days.end(), day) == days.end()) {
        days.push_back(day);
    }
}

void sortAscending(std::vector<Day>& days) {
    std::sort(days.begin(), days.end());
}

} // namespace

std::vector<Day> daysMatching(const Days& range,
                              const std::vector<Schedule::WeekdayPosition>& items) {
    std::vector<Day> days;
    const bool anyPlain = std::any_of(items.begin(), items.end(),
                                      [](const auto& item) { return item.position.isNone(); });
    if (anyPlain) {
        for (const Day day : range.eachDay()) {
            const Weekday weekday = day.weekday();
            if (std::any_of(items.begin(), items.end(), [&](const auto& item) {
                    return item.position.isNone() && item.weekday == weekday;
                })) {
                days.push_back(day);
            }
        }
    }
    for (const auto& item : items) {
        const std::int64_t n = item.position.ordinal();
        if (n > 0) {
            const Day first = range.begin().addingDays(
                (ordinal(item.weekday) - ordinal(range.begin().weekday()) + 7) % 7);
            const Day candidate = first.addingWeeks(n - 1);
            if (range.contains(candidate)) {
                appendOnce(days, candidate);
            }
        }
    }
    for (const auto& item : items) {
        const std::int64_t n = item.position.ordinal();
        if (n < 0) {
            const Day last = range.end().addingDays(
                -((ordinal(range.end().weekday()) - ordinal(item.weekday) + 7) % 7));
            const Day candidate = last.addingWeeks(n + 1);
            if (range.contains(candidate)) {
                appendOnce(days, candidate);
            }
        }
    }
    sortAscending(days);
    return days;
}

std::vector<Day> selectPositions(const std::vector<Schedule::Position>& positions,
                                 const std::vector<Day>& days) {
    if (positions.empty() || days.empty()) {
        return days;
    }
    const auto size = static_cast<std::int64_t>(days.size());
    std::vector<Day> selected;
    for (const auto& position : positions) {
        const std::int64_t p = position.ordinal();
        if (p >= 1 && p <= size) {
            appendOnce(selected, days[static_cast<std::size_t>(p - 1)]);
        } else if (p <= -1 && p >= -size) {
            appendOnce(selected, days[static_cast<std::size_t>(size + p)]);
        }
    }
    sortAscending(selected);
    return selected;
}

} // namespace tallyfern
