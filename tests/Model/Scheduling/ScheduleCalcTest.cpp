#include "Model/Scheduling/ScheduleCalc.h"
#include "Model/Scheduling/Scheduler.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using Position = Schedule::Position;
using WeekdayPosition = Schedule::WeekdayPosition;

Schedule rule(std::string_view text) {
    auto schedule = Schedule::fromRRule(text);
    EXPECT_TRUE(schedule.has_value()) << text;
    return schedule.value_or(Schedule{});
}

// The calculator the occurrence iterator would use for the rule.
using AnyCalc =
    std::variant<DailyScheduleCalc, WeeklyScheduleCalc, MonthlyScheduleCalc, YearlyScheduleCalc>;
AnyCalc calcFor(const Scheduler& scheduler) {
    switch (scheduler.schedule().frequency) {
    case Schedule::Frequency::daily:
        return DailyScheduleCalc(scheduler);
    case Schedule::Frequency::weekly:
        return WeeklyScheduleCalc(scheduler);
    case Schedule::Frequency::monthly:
        return MonthlyScheduleCalc(scheduler);
    default:
        return YearlyScheduleCalc(scheduler);
    }
}

std::optional<Day> nextCandidate(AnyCalc& calc, const Day& after) {
    return std::visit([&](auto& c) { return c.next(after); }, calc);
}

TEST(ScheduleCalcTest, FirstCandidateOnOrAfterADay) {
    struct Case {
        const char* name;
        std::string_view rule;
        Day reference;
        Day asked;
        std::optional<Day> candidate;
    };
    const Case kCases[] = {
        {"monthly on the 31st skips shorter months", "FREQ=MONTHLY", Day(2024, 1, 31),
         Day(2024, 2, 1), Day(2024, 3, 31)},
        {"monthly on the 31st: April has none", "FREQ=MONTHLY", Day(2024, 1, 31), Day(2024, 4, 1),
         Day(2024, 5, 31)},
        {"the asked day itself", "FREQ=MONTHLY", Day(2024, 1, 31), Day(2024, 7, 31),
         Day(2024, 7, 31)},
        {"before the reference month", "FREQ=MONTHLY", Day(2024, 6, 15), Day(2024, 1, 1),
         Day(2024, 6, 15)},
        {"last Friday", "FREQ=MONTHLY;BYDAY=-1FR", Day(2024, 1, 1), Day(2024, 3, 1),
         Day(2024, 3, 29)},
        {"fifth Monday moves past February and March", "FREQ=MONTHLY;BYDAY=5MO", Day(2024, 1, 1),
         Day(2024, 2, 1), Day(2024, 4, 29)},
        {"last weekday of June", "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1", Day(2024, 1, 1),
         Day(2024, 6, 1), Day(2024, 6, 28)},
        {"last weekday on or before the 15th",
         "FREQ=MONTHLY;BYMONTHDAY=1,2,3,4,5,6,7,8,9,10,11,"
         "12,13,14,15;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1",
         Day(2024, 1, 1), Day(2024, 6, 1), Day(2024, 6, 14)},
        {"every third month, between grid months", "FREQ=MONTHLY;INTERVAL=3", Day(2024, 1, 10),
         Day(2024, 2, 15), Day(2024, 4, 10)},
        {"every third month, just after one", "FREQ=MONTHLY;INTERVAL=3", Day(2024, 1, 10),
         Day(2024, 4, 11), Day(2024, 7, 10)},
        {"negative month days count from the end", "FREQ=MONTHLY;BYMONTHDAY=-1,-31",
         Day(2024, 1, 1), Day(2024, 2, 2), Day(2024, 2, 29)},
        {"month day 0 and 32 select nothing", "FREQ=MONTHLY;BYMONTHDAY=0,32,10", Day(2024, 1, 1),
         Day(2024, 2, 2), Day(2024, 2, 10)},
        {"quarter months only", "FREQ=MONTHLY;BYMONTH=3,6,9,12;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=1",
         Day(2024, 1, 1), Day(2024, 3, 2), Day(2024, 6, 3)},
        {"leap day waits for a leap year", "FREQ=YEARLY", Day(2024, 2, 29), Day(2025, 1, 1),
         Day(2028, 2, 29)},
        {"last day of the year", "FREQ=YEARLY;BYYEARDAY=-1", Day(2023, 1, 1), Day(2023, 1, 1),
         Day(2023, 12, 31)},
        {"year day 366 only in leap years", "FREQ=YEARLY;BYYEARDAY=366", Day(2023, 1, 1),
         Day(2023, 1, 1), Day(2024, 12, 31)},
        {"20th Monday of the year", "FREQ=YEARLY;BYDAY=20MO", Day(2024, 1, 1), Day(2024, 1, 1),
         Day(2024, 5, 13)},
        {"20th Monday of March never comes", "FREQ=YEARLY;BYMONTH=3;BYDAY=20MO", Day(2024, 1, 1),
         Day(2024, 1, 1), std::nullopt},
        {"30 February never comes", "FREQ=YEARLY;BYMONTH=2", Day(2024, 1, 30), Day(2024, 1, 1),
         std::nullopt},
        {"year days and month days together", "FREQ=YEARLY;BYYEARDAY=10;BYMONTHDAY=5",
         Day(2024, 1, 1), Day(2024, 1, 6), Day(2024, 1, 10)},
        {"year days within the listed months", "FREQ=YEARLY;BYMONTH=2;BYYEARDAY=10,40",
         Day(2024, 1, 1), Day(2024, 1, 1), Day(2024, 2, 9)},
        {"yearly weekday ordinals count within each listed month",
         "FREQ=YEARLY;BYMONTH=1,7;BYDAY=1MO", Day(2024, 1, 1), Day(2024, 1, 2), Day(2024, 7, 1)},
        {"yearly month list without days uses the reference day", "FREQ=YEARLY;BYMONTH=2,4",
         Day(2024, 1, 31), Day(2024, 1, 1), std::nullopt},
        {"every other week from the reference week", "FREQ=WEEKLY;INTERVAL=2", Day(2024, 3, 6),
         Day(2024, 3, 12), Day(2024, 3, 20)},
        {"weeks count for a month by their first day", "FREQ=WEEKLY;BYMONTH=5", Day(2024, 4, 1),
         Day(2024, 4, 29), Day(2024, 5, 6)},
        {"weeks before the reference week are not eligible", "FREQ=WEEKLY;BYDAY=MO,FR",
         Day(2024, 3, 13), Day(2024, 3, 1), Day(2024, 3, 11)},
        {"weekly set positions pick from each week", "FREQ=WEEKLY;BYDAY=MO,WE,FR;BYSETPOS=-1",
         Day(2024, 3, 4), Day(2024, 3, 4), Day(2024, 3, 8)},
        {"weekly month days only switch set positions on", "FREQ=WEEKLY;BYMONTHDAY=1;BYSETPOS=1",
         Day(2024, 3, 6), Day(2024, 3, 7), Day(2024, 3, 13)},
        {"every third day", "FREQ=DAILY;INTERVAL=3", Day(2024, 1, 1), Day(2024, 1, 2),
         Day(2024, 1, 4)},
        {"the daily grid runs before the reference too", "FREQ=DAILY;INTERVAL=3", Day(2024, 1, 10),
         Day(2024, 1, 2), Day(2024, 1, 4)},
        {"daily filters", "FREQ=DAILY;BYMONTH=2;BYMONTHDAY=3;BYDAY=SA", Day(2024, 1, 1),
         Day(2024, 2, 4), Day(2029, 2, 3)},
        {"daily negative month days never match", "FREQ=DAILY;BYMONTHDAY=-1", Day(2024, 1, 1),
         Day(2024, 1, 1), std::nullopt},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const Scheduler scheduler(rule(c.rule), c.reference, c.reference);
        AnyCalc calc = calcFor(scheduler);
        EXPECT_EQ(nextCandidate(calc, c.asked), c.candidate);
        // The same request again, from the warm cache and from a fresh calculator.
        EXPECT_EQ(nextCandidate(calc, c.asked), c.candidate);
        AnyCalc fresh = calcFor(scheduler);
        EXPECT_EQ(nextCandidate(fresh, c.asked), c.candidate);
    }
}

TEST(ScheduleCalcTest, MonthlyCandidatesOfAYear) {
    const Scheduler scheduler(rule("FREQ=MONTHLY"), Day(2024, 1, 31), Day(2024, 1, 1));
    MonthlyScheduleCalc calc(scheduler);
    std::vector<Day> candidates;
    for (auto day = calc.next(Day(2024, 1, 1)); day && day->year() == 2024;
         day = calc.next(day->next())) {
        candidates.push_back(*day);
    }
    EXPECT_EQ(candidates, (std::vector<Day>{Day(2024, 1, 31), Day(2024, 3, 31), Day(2024, 5, 31),
                                            Day(2024, 7, 31), Day(2024, 8, 31), Day(2024, 10, 31),
                                            Day(2024, 12, 31)}));
}

TEST(ScheduleCalcTest, ReferenceWeekStartsOnTheWeekStart) {
    const Scheduler scheduler(rule("FREQ=WEEKLY;INTERVAL=2"), Day(2024, 3, 6), Day(2024, 3, 6));
    EXPECT_EQ(WeeklyScheduleCalc(scheduler).referenceWeek(), Day(2024, 3, 4));
}

TEST(ScheduleCalcTest, DaysMatchingWeekdayItems) {
    const Days march(Day(2024, 3, 1), Day(2024, 3, 31));
    struct Case {
        const char* name;
        std::vector<WeekdayPosition> items;
        std::vector<Day> days;
    };
    const Case kCases[] = {
        {"every Friday",
         {{Weekday::friday, Position::none()}},
         {Day(2024, 3, 1), Day(2024, 3, 8), Day(2024, 3, 15), Day(2024, 3, 22), Day(2024, 3, 29)}},
        {"first and last Friday, and again",
         {{Weekday::friday, Position::first()},
          {Weekday::friday, Position::last()},
          {Weekday::friday, Position::custom(-5)}},
         {Day(2024, 3, 1), Day(2024, 3, 29)}},
        {"second to last Sunday and a sixth Sunday",
         {{Weekday::sunday, Position::secondToLast()}, {Weekday::sunday, Position::custom(6)}},
         {Day(2024, 3, 24)}},
        {"plain and ordinal items together",
         {{Weekday::monday, Position::third()}, {Weekday::saturday, Position::none()}},
         {Day(2024, 3, 2), Day(2024, 3, 9), Day(2024, 3, 16), Day(2024, 3, 18), Day(2024, 3, 23),
          Day(2024, 3, 30)}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(daysMatching(march, c.items), c.days);
    }
    // A weekday that does not occur in a short range contributes nothing.
    EXPECT_EQ(daysMatching(Days(Day(2024, 3, 4), Day(2024, 3, 5)),
                           {{Weekday::friday, Position::first()}}),
              std::vector<Day>{});
}

TEST(ScheduleCalcTest, SelectPositions) {
    const std::vector<Day> five = {Day(2024, 3, 4), Day(2024, 3, 5), Day(2024, 3, 6),
                                   Day(2024, 3, 7), Day(2024, 3, 8)};
    struct Case {
        const char* name;
        std::vector<Position> positions;
        std::vector<Day> days;
        std::vector<Day> selected;
    };
    const Case kCases[] = {
        {"no positions keep the list", {}, five, five},
        {"no days", {Position::first()}, {}, {}},
        {"zero picks nothing", {Position::none()}, five, {}},
        {"beyond the list picks nothing", {Position::custom(6), Position::custom(-6)}, five, {}},
        {"first and last", {Position::last(), Position::first()}, five, {five[0], five[4]}},
        {"one day picked once", {Position::first(), Position::last()}, {five[2]}, {five[2]}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(selectPositions(c.positions, c.days), c.selected);
    }
}

} // namespace
} // namespace tallyfern
