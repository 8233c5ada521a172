#pragma once

// What every per-frequency calculator answers: the first day on or after a given day that the
// rule allows, or nothing. The interval grid is counted from the scheduler's reference day; the
// count, end day and excluded days are the occurrence iterator's business, not the calculator's.
//
// A calculator belongs to one iteration. It keeps the candidate days of the last period it
// looked at, so the many requests that fall into one period scan a cached set. Every request is
// bounded by the schedule's loop limit (a hundred years of occurrences) and by the end of the
// calendar, so rules that select days rarely or never answer nothing quickly.
//
// The list helpers below state the selection rules on plain lists of days; the calculators
// apply the same rules to the sets of one period.

#include "Model/Scheduling/Day.h"
#include "Model/Scheduling/Days.h"
#include "Model/Scheduling/Schedule.h"

#include <concepts>
#include <optional>
#include <vector>

namespace tallyfern {

template <class T>
concept ScheduleCalc = requires(T calc, const Day& day, std::int64_t serial) {
    { calc.next(day) } -> std::same_as<std::optional<Day>>;
    { calc.nextSerial(serial) } -> std::same_as<std::optional<std::int64_t>>;
};

// The days of a range that the weekday items select, ascending, each once: items without a
// position select every such weekday; the n-th counts from the range's first day, −n from its
// last.
[[nodiscard]] std::vector<Day> daysMatching(const Days& range,
                                            const std::vector<Schedule::WeekdayPosition>& items);

// The days at the given positions of an ascending list (1 the first, −1 the last), ascending,
// each once; positions beyond the list pick nothing. No positions or no days: the list itself.
[[nodiscard]] std::vector<Day> selectPositions(const std::vector<Schedule::Position>& positions,
                                               const std::vector<Day>& days);

} // namespace tallyfern
