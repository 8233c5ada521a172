#include "Model/Scheduling/Scheduler.h"

#include <gtest/gtest.h>

#include <limits>

namespace tallyfern {
namespace {

Schedule rule(std::string_view text) {
    auto schedule = Schedule::fromRRule(text);
    EXPECT_TRUE(schedule.has_value()) << text;
    return schedule.value_or(Schedule{});
}

std::vector<Day> days(std::initializer_list<std::int64_t> januaryDays) {
    std::vector<Day> result;
    for (const std::int64_t day : januaryDays) {
        result.push_back(Day(2024, 1, day));
    }
    return result;
}

TEST(SchedulerTest, OccurrencesAndPeriods) {
    struct Case {
        const char* name;
        std::string_view rule;
        Day reference;
        Day from;
        std::vector<Day> occurrences;
        std::vector<Days> periods;
    };
    const Day jan1(2024, 1, 1);
    const auto single = [](std::int64_t day) { return Days(Day(2024, 1, day), Day(2024, 1, day)); };
    const Case kCases[] = {
        {"count",
         "FREQ=DAILY;COUNT=3",
         jan1,
         jan1,
         days({1, 2, 3}),
         {single(1), single(2), single(3)}},
        {"an excluded candidate still counts",
         "FREQ=DAILY;COUNT=3;EXDATE=20240102",
         jan1,
         jan1,
         days({1, 3}),
         {Days(Day(2024, 1, 1), Day(2024, 1, 2)), single(3)}},
        {"the last candidate excluded",
         "FREQ=DAILY;COUNT=3;EXDATE=20240103",
         jan1,
         jan1,
         days({1, 2}),
         {single(1), Days(Day(2024, 1, 2), Day(2024, 1, 3))}},
        {"until is inclusive",
         "FREQ=DAILY;UNTIL=20240105",
         jan1,
         jan1,
         days({1, 2, 3, 4, 5}),
         {single(1), single(2), single(3), single(4), single(5)}},
        {"starting after until", "FREQ=DAILY;UNTIL=20240105", jan1, Day(2024, 1, 6), {}, {}},
        {"until excluded",
         "FREQ=DAILY;UNTIL=20240105;EXDATE=20240105",
         jan1,
         jan1,
         days({1, 2, 3, 4}),
         {single(1), single(2), single(3), Days(Day(2024, 1, 4), Day(2024, 1, 5))}},
        {"the closing candidate skips excluded days",
         "FREQ=DAILY;COUNT=2;EXDATE=20240103,20240104",
         jan1,
         jan1,
         days({1, 2}),
         {single(1), Days(Day(2024, 1, 2), Day(2024, 1, 4))}},
        {"frequency none", "FREQ=NONE", jan1, jan1, {}, {}},
        {"zero count", "FREQ=DAILY;COUNT=0", jan1, jan1, {}, {}},
        {"negative count", "FREQ=DAILY;COUNT=-3", jan1, jan1, {}, {}},
        {"a rule without candidates", "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30", jan1, jan1, {}, {}},
        {"every other Wednesday from a later start",
         "FREQ=WEEKLY;INTERVAL=2;COUNT=2",
         Day(2024, 1, 3),
         Day(2024, 1, 9),
         {Day(2024, 1, 17), Day(2024, 1, 31)},
         {Days(Day(2024, 1, 17), Day(2024, 1, 30)), Days(Day(2024, 1, 31), Day(2024, 2, 13))}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const Scheduler scheduler(rule(c.rule), c.reference, c.from);
        EXPECT_EQ(scheduler.occurrences().collect(), c.occurrences);
        EXPECT_EQ(scheduler.periods().collect(), c.periods);
    }
}

TEST(SchedulerTest, MonthlyPeriodsAreCalendarMonths) {
    const Scheduler scheduler(rule("FREQ=MONTHLY;BYMONTHDAY=1;COUNT=12"), Day(2024, 1, 1),
                              Day(2024, 1, 1));
    const std::vector<Days> periods = scheduler.periods().collect();
    ASSERT_EQ(periods.size(), 12u);
    for (std::size_t index = 0; index < periods.size(); ++index) {
        const Day first(2024, static_cast<std::int64_t>(index) + 1, 1);
        EXPECT_EQ(periods[index], Days(first, first.monthEnd()));
    }
    EXPECT_EQ(periods.back().end(), Day(2024, 12, 31));
}

TEST(SchedulerTest, LoopLimitBoundsEveryIterator) {
    struct Case {
        std::string_view rule;
        std::size_t most;
    };
    const Case kCases[] = {
        {"FREQ=DAILY", 36524},
        {"FREQ=YEARLY", 100},
        {"FREQ=WEEKLY;BYDAY=MO,WE,FR", 5214},
        {"FREQ=MONTHLY;BYMONTH=1,4,7,10", 400},
        {"FREQ=YEARLY;INTERVAL=101", 0},
        {"FREQ=MONTHLY;INTERVAL=4611686018427387904", 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.rule);
        const Scheduler scheduler(rule(c.rule), Day(2000, 1, 1), Day(2000, 1, 1));
        EXPECT_EQ(scheduler.occurrences().collect().size(), c.most);
    }
}

TEST(SchedulerTest, SequencesCanBeWalkedAgainAndCopied) {
    const Scheduler scheduler(Schedule::monthlyOnLastStandardWeekday(), Day(2024, 1, 1),
                              Day(2024, 1, 1));
    const auto occurrences = scheduler.occurrences();
    std::vector<Day> first, second;
    for (const Day day : occurrences) {
        if (day.year() > 2024) {
            break;
        }
        first.push_back(day);
    }
    for (const Day day : occurrences) {
        if (day.year() > 2024) {
            break;
        }
        second.push_back(day);
    }
    EXPECT_EQ(first.size(), 12u);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first[5], Day(2024, 6, 28));

    auto iterator = occurrences.makeIterator();
    (void)iterator.next();
    auto copy = iterator;
    EXPECT_EQ(iterator.next(), Day(2024, 2, 29));
    EXPECT_EQ(iterator.next(), Day(2024, 3, 29));
    EXPECT_EQ(copy.next(), Day(2024, 2, 29));
    EXPECT_EQ(occurrences.makeIterator().skip(2), Day(2024, 3, 29));
    EXPECT_EQ(Scheduler(rule("FREQ=DAILY;COUNT=2"), Day(2024, 1, 1), Day(2024, 1, 1))
                  .occurrences()
                  .makeIterator()
                  .skip(2),
              std::nullopt);
}

// Rules read from a document are outside input: whatever their values, expanding them ends
// quickly with an orderly result.
TEST(SchedulerTest, HostileRulesEndInOrder) {
    const char* const kRules[] = {
        "FREQ=DAILY;INTERVAL=4611686018427387904",
        "FREQ=WEEKLY;INTERVAL=4611686018427387904",
        "FREQ=MONTHLY;INTERVAL=9223372036854775807",
        "FREQ=YEARLY;INTERVAL=9223372036854775807",
        "FREQ=MONTHLY;BYMONTH=2;BYMONTHDAY=30",
        "FREQ=MONTHLY;BYMONTHDAY=9223372036854775807,-9223372036854775808",
        "FREQ=YEARLY;BYYEARDAY=9223372036854775807,-9223372036854775808,0",
        "FREQ=YEARLY;BYMONTH=13,-9223372036854775808;BYMONTHDAY=1",
        "FREQ=MONTHLY;BYDAY=MO;BYSETPOS=9223372036854775807,-9223372036854775808",
        "FREQ=WEEKLY;BYDAY=MO;BYSETPOS=2",
        "FREQ=DAILY;BYMONTHDAY=-1;COUNT=9223372036854775807",
        "FREQ=DAILY;BYYEARDAY=5;BYSETPOS=3;BYMONTH=13",
        "FREQ=YEARLY;BYDAY=53MO,-53SU;BYMONTH=2",
        "FREQ=MONTHLY;BYDAY=-5FR,5SA;BYMONTHDAY=31,-31",
        "FREQ=MONTHLY;BYMONTHDAY=40,40,40,40,40,40,40,40,40,40,40,40,40,40,40,40,40,40,40,40",
        "FREQ=DAILY;UNTIL=1;EXDATE=1,12,123,1234,12345,123456,1234567",
        "FREQ=DAILY;UNTIL=99991231;COUNT=5",
        "FREQ=WEEKLY;BYMONTH=2;INTERVAL=52",
    };
    const Day starts[] = {Day(2024, 1, 1), Day(-32767, 1, 1), Day(32767, 12, 31),
                          Day(std::numeric_limits<std::int64_t>::max(), 40, -5)};
    for (const char* text : kRules) {
        for (const Day& reference : starts) {
            for (const Day& from : starts) {
                SCOPED_TRACE(std::string(text) + " " + reference.description() + " " +
                             from.description());
                const Scheduler scheduler(rule(text), reference, from);
                auto occurrences = scheduler.occurrences().makeIterator();
                std::optional<Day> previous;
                for (int taken = 0; taken < 50; ++taken) {
                    const auto day = occurrences.next();
                    if (!day) {
                        break;
                    }
                    if (previous) {
                        EXPECT_LT(*previous, *day);
                    }
                    previous = day;
                }
                auto periods = scheduler.periods().makeIterator();
                for (int taken = 0; taken < 5 && periods.next(); ++taken) {
                }
            }
        }
    }
}

} // namespace
} // namespace tallyfern
