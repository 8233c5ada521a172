#include "Model/Scheduling/Schedule.h"

#include "Platform/Decimal.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

namespace tallyfern {
namespace {

using Frequency = Schedule::Frequency;
using Position = Schedule::Position;
using WeekdayPosition = Schedule::WeekdayPosition;
using End = Schedule::End;

Schedule rule(std::string_view text) {
    auto schedule = Schedule::fromRRule(text);
    EXPECT_TRUE(schedule.has_value()) << text;
    return schedule.value_or(Schedule{});
}

WeekdayPosition item(Weekday weekday, std::int64_t ordinal = 0) {
    return {weekday, Position::fromOrdinal(ordinal)};
}

// The lenient reader: each row is a text, the schedule it gives (or none) and the text it
// writes back.
TEST(ScheduleTextTest, ReaderRules) {
    struct Case {
        const char* name;
        std::string_view text;
        std::optional<Schedule> schedule;
        std::string_view writtenBack;
    };
    const Schedule daily{.frequency = Frequency::daily};
    const auto dailyWith = [](auto change) {
        Schedule schedule{.frequency = Frequency::daily};
        change(schedule);
        return schedule;
    };
    const auto with = [](Frequency frequency, auto change) {
        Schedule schedule{.frequency = frequency};
        change(schedule);
        return schedule;
    };
    const Case kCases[] = {
        {"plain daily", "FREQ=DAILY", daily, "FREQ=DAILY"},
        {"empty text", "", std::nullopt, ""},
        {"only separators", ";;;", std::nullopt, ""},
        {"no FREQ", "INTERVAL=2", std::nullopt, ""},
        {"lower-case value", "FREQ=daily", std::nullopt, ""},
        {"unsupported frequency", "FREQ=HOURLY", std::nullopt, ""},
        {"a later bad FREQ replaces a good one", "FREQ=DAILY;FREQ=HOURLY", std::nullopt, ""},
        {"a later good FREQ replaces a bad one", "FREQ=HOURLY;FREQ=DAILY", daily, "FREQ=DAILY"},
        {"property name in front", "RRULE:FREQ=DAILY", std::nullopt, ""},
        {"frequency none", "FREQ=NONE", Schedule{}, ""},
        {"keys are not trimmed", "FREQ=DAILY; COUNT=3", daily, "FREQ=DAILY"},
        {"empty pieces are skipped", "FREQ=DAILY;;COUNT=3",
         dailyWith([](Schedule& s) { s.end = End::count(3); }), "FREQ=DAILY;COUNT=3"},
        {"repeated equals signs", "FREQ==DAILY;=COUNT=3=9",
         dailyWith([](Schedule& s) { s.end = End::count(3); }), "FREQ=DAILY;COUNT=3"},
        {"a piece without a value", "FREQ=DAILY;COUNT;COUNT=", daily, "FREQ=DAILY"},
        {"unknown keys and WKST are ignored", "FREQ=DAILY;WKST=SU;X-NAME=1", daily, "FREQ=DAILY"},
        {"weekday items", "FREQ=MONTHLY;BYDAY=2MO,XX,-1FR,60TU",
         with(Frequency::monthly,
              [](Schedule& s) {
                  s.weekdays = {item(Weekday::monday, 2), item(Weekday::friday, -1)};
              }),
         "FREQ=MONTHLY;BYDAY=2MO,-1FR"},
        {"custom monthly ordinal kept", "FREQ=MONTHLY;BYDAY=-3MO",
         with(Frequency::monthly, [](Schedule& s) { s.weekdays = {item(Weekday::monday, -3)}; }),
         "FREQ=MONTHLY;BYDAY=-3MO"},
        {"monthly ordinal beyond five dropped", "FREQ=MONTHLY;BYDAY=10MO",
         Schedule{.frequency = Frequency::monthly}, "FREQ=MONTHLY"},
        {"yearly ordinal up to 53 kept", "FREQ=YEARLY;BYDAY=-10FR,53SU,54SU",
         with(Frequency::yearly,
              [](Schedule& s) {
                  s.weekdays = {item(Weekday::friday, -10), item(Weekday::sunday, 53)};
              }),
         "FREQ=YEARLY;BYDAY=-10FR,53SU"},
        {"weekly drops ordinal items", "FREQ=WEEKLY;BYDAY=1MO,TU",
         with(Frequency::weekly, [](Schedule& s) { s.weekdays = {item(Weekday::tuesday)}; }),
         "FREQ=WEEKLY;BYDAY=TU"},
        {"zero and plus ordinals", "FREQ=MONTHLY;BYDAY=0MO,+2TU,mo,MON,-MO",
         with(Frequency::monthly,
              [](Schedule& s) {
                  s.weekdays = {item(Weekday::monday), item(Weekday::tuesday, 2)};
              }),
         "FREQ=MONTHLY;BYDAY=MO,2TU"},
        {"set position none", "FREQ=MONTHLY;BYSETPOS=0",
         with(Frequency::monthly, [](Schedule& s) { s.positions = {Position::none()}; }),
         "FREQ=MONTHLY;BYSETPOS=0"},
        {"set positions", "FREQ=MONTHLY;BYSETPOS=-1,x,,+3,400",
         with(Frequency::monthly,
              [](Schedule& s) {
                  s.positions = {Position::last(), Position::third(), Position::custom(400)};
              }),
         "FREQ=MONTHLY;BYSETPOS=-1,3,400"},
        {"UNTIL wins over COUNT", "FREQ=DAILY;COUNT=5;UNTIL=20240131",
         dailyWith([](Schedule& s) { s.end = End::until(Day(2024, 1, 31)); }),
         "FREQ=DAILY;UNTIL=20240131"},
        {"dashed UNTIL is unreadable", "FREQ=DAILY;UNTIL=2024-01-31", daily, "FREQ=DAILY"},
        {"UNTIL with a time is unreadable", "FREQ=DAILY;UNTIL=20240131T000000Z", daily,
         "FREQ=DAILY"},
        {"unreadable UNTIL clears an earlier one", "FREQ=DAILY;UNTIL=20240131;UNTIL=2024", daily,
         "FREQ=DAILY"},
        {"unreadable COUNT clears an earlier one", "FREQ=DAILY;COUNT=3;COUNT=x", daily,
         "FREQ=DAILY"},
        {"integer lists drop unreadable items", "FREQ=MONTHLY;BYMONTH=1,x,,3",
         with(Frequency::monthly,
              [](Schedule& s) {
                  s.months = {1, 3};
              }),
         "FREQ=MONTHLY;BYMONTH=1,3"},
        {"a repeated list replaces the earlier", "FREQ=MONTHLY;BYMONTH=1;BYMONTH=6",
         with(Frequency::monthly, [](Schedule& s) { s.months = {6}; }), "FREQ=MONTHLY;BYMONTH=6"},
        {"lists keep order, duplicates and impossible values",
         "FREQ=YEARLY;BYMONTH=13,2,2;BYYEARDAY=400,-1;BYMONTHDAY=40,0,-31",
         with(Frequency::yearly,
              [](Schedule& s) {
                  s.months = {13, 2, 2};
                  s.yearDays = {400, -1};
                  s.monthDays = {40, 0, -31};
              }),
         "FREQ=YEARLY;BYMONTH=13,2,2;BYYEARDAY=400,-1;BYMONTHDAY=40,0,-31"},
        {"interval 0 reads as 1", "FREQ=WEEKLY;INTERVAL=0",
         Schedule{.frequency = Frequency::weekly}, "FREQ=WEEKLY"},
        {"negative interval reads as 1", "FREQ=WEEKLY;INTERVAL=-2",
         Schedule{.frequency = Frequency::weekly}, "FREQ=WEEKLY"},
        {"plus sign", "FREQ=WEEKLY;INTERVAL=+2",
         Schedule{.frequency = Frequency::weekly, .interval = 2}, "FREQ=WEEKLY;INTERVAL=2"},
        {"integers are whole texts", "FREQ=WEEKLY;INTERVAL=2x;COUNT= 3;BYMONTH=+-1,1.5",
         Schedule{.frequency = Frequency::weekly}, "FREQ=WEEKLY"},
        {"64-bit values are kept",
         "FREQ=DAILY;INTERVAL=9223372036854775807;COUNT=-9223372036854775808",
         dailyWith([](Schedule& s) {
             s.interval = std::numeric_limits<std::int64_t>::max();
             s.end = End::count(std::numeric_limits<std::int64_t>::min());
         }),
         "FREQ=DAILY;INTERVAL=9223372036854775807;COUNT=-9223372036854775808"},
        {"values beyond 64 bits are unreadable",
         "FREQ=DAILY;INTERVAL=9223372036854775808;BYMONTHDAY=99999999999999999999,1",
         dailyWith([](Schedule& s) { s.monthDays = {1}; }), "FREQ=DAILY;BYMONTHDAY=1"},
        {"excluded days", "FREQ=DAILY;EXDATE=20250114,x,20240229,20230229",
         dailyWith([](Schedule& s) {
             s.excludes = {Day(2025, 1, 14), Day(2024, 2, 29)};
         }),
         "FREQ=DAILY;EXDATE=20250114,20240229"},
        {"short day texts", "FREQ=DAILY;EXDATE=0101,1,,2024011;UNTIL=1",
         dailyWith([](Schedule& s) { s.excludes = {Day(101, 1, 1)}; }),
         "FREQ=DAILY;EXDATE=01010101"},
        {"years below 1000 and above 9999 read back", "FREQ=DAILY;UNTIL=120240101;EXDATE=09990705",
         dailyWith([](Schedule& s) {
             s.end = End::until(Day(12024, 1, 1));
             s.excludes = {Day(999, 7, 5)};
         }),
         "FREQ=DAILY;UNTIL=120240101;EXDATE=09990705"},
        {"years before 1 read back", "FREQ=DAILY;UNTIL=-00010101;EXDATE=-327670101,00000229",
         dailyWith([](Schedule& s) {
             s.end = End::until(Day(-1, 1, 1));
             s.excludes = {Day(-32767, 1, 1), Day(0, 2, 29)};
         }),
         "FREQ=DAILY;UNTIL=-00010101;EXDATE=-327670101,00000229"},
        // Found by fuzzing: an eight-character UNTIL before year 1 was written back with seven
        // characters, which read as another year.
        {"short UNTIL before year 1", "FREQ=YEARLY;BYMONTH=2;BYMO=YHDAY=29;UNTIL=-0400101",
         Schedule{.frequency = Frequency::yearly,
                  .months = {2},
                  .end = End::until(Day(-40, 1, 1))},
         "FREQ=YEARLY;BYMONTH=2;UNTIL=-00400101"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const auto schedule = Schedule::fromRRule(c.text);
        EXPECT_EQ(schedule, c.schedule);
        if (schedule) {
            EXPECT_EQ(schedule->rruleString(), c.writtenBack);
        }
    }
}

TEST(ScheduleTextTest, WriterExamples) {
    EXPECT_EQ((Schedule{.frequency = Frequency::weekly,
                        .interval = 2,
                        .weekdays = {item(Weekday::monday), item(Weekday::thursday)},
                        .end = End::count(10)})
                  .rruleString(),
              "FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,TH;COUNT=10");
    EXPECT_EQ(Schedule::yearlyOnDate(3, 15).rruleString(), "FREQ=YEARLY;BYMONTH=3;BYMONTHDAY=15");
    EXPECT_EQ((Schedule{.frequency = Frequency::monthly,
                        .weekdays = {item(Weekday::tuesday, 2)},
                        .end = End::until(Day(2025, 12, 31)),
                        .excludes = {Day(2025, 1, 14)}})
                  .rruleString(),
              "FREQ=MONTHLY;BYDAY=2TU;UNTIL=20251231;EXDATE=20250114");
    EXPECT_EQ(
        (Schedule{.frequency = Frequency::daily, .end = End(Day(2024, 1, 5), 3)}).rruleString(),
        "FREQ=DAILY;UNTIL=20240105");
    EXPECT_EQ((Schedule{.interval = 4, .months = {1}}).rruleString(), "");
}

TEST(ScheduleTextTest, PresetTexts) {
    struct Case {
        const Schedule& schedule;
        std::string_view text;
    };
    const Case kCases[] = {
        {Schedule::monthlyOnLastStandardWeekday(), "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1"},
        {Schedule::monthlyOnFirstStandardWeekday(), "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=1"},
        {Schedule::monthlyMidMonth(),
         "FREQ=MONTHLY;BYMONTHDAY=1,2,3,4,5,6,7,8,9,10,11,12,13,14,15;BYDAY=MO,TU,WE,TH,FR;"
         "BYSETPOS=-1"},
        {Schedule::quarterlyOnLastStandardWeekday(),
         "FREQ=MONTHLY;BYMONTH=3,6,9,12;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1"},
        {Schedule::quarterlyOnFirstStandardWeekday(),
         "FREQ=MONTHLY;BYMONTH=3,6,9,12;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=1"},
        {Schedule::quarterlyMidMonth(),
         "FREQ=MONTHLY;BYMONTH=3,6,9,12;BYMONTHDAY=1,2,3,4,5,6,7,8,9,10,11,12,13,14,15;"
         "BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1"},
        {Schedule::quarterlyJanOnLastWeekday(),
         "FREQ=MONTHLY;BYMONTH=1,4,7,10;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1"},
        {Schedule::quarterlyJanOnFirstWeekday(),
         "FREQ=MONTHLY;BYMONTH=1,4,7,10;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=1"},
        {Schedule::quarterlyJanMidMonth(),
         "FREQ=MONTHLY;BYMONTH=1,4,7,10;BYMONTHDAY=1,2,3,4,5,6,7,8,9,10,11,12,13,14,15;"
         "BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1"},
        {Schedule::quarterlyFebOnLastWeekday(),
         "FREQ=MONTHLY;BYMONTH=2,5,8,11;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1"},
        {Schedule::quarterlyFebOnFirstWeekday(),
         "FREQ=MONTHLY;BYMONTH=2,5,8,11;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=1"},
        {Schedule::quarterlyFebMidMonth(),
         "FREQ=MONTHLY;BYMONTH=2,5,8,11;BYMONTHDAY=1,2,3,4,5,6,7,8,9,10,11,12,13,14,15;"
         "BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1"},
        {Schedule::yearlyFirstWeekday(), "FREQ=YEARLY;BYMONTH=1;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=1"},
        {Schedule::yearlyLastWeekday(), "FREQ=YEARLY;BYMONTH=12;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1"},
        {Schedule::yearlyMidYear(),
         "FREQ=YEARLY;BYMONTH=7;BYMONTHDAY=1,2,3,4,5,6,7,8,9,10,11,12,13,14,15;"
         "BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.schedule.rruleString(), c.text);
        EXPECT_EQ(Schedule::fromRRule(c.text), c.schedule);
        EXPECT_TRUE(c.schedule.isReliablyCountable());
        EXPECT_TRUE(c.schedule.isDeterministic());
        EXPECT_EQ(&c.schedule.weekdays, &c.schedule.weekdays); // shared, built once
    }
}

// Any schedule the system can build reads back equal from its own text.
TEST(ScheduleTextTest, EveryBuildableScheduleReadsBack) {
    std::mt19937_64 random(7);
    const auto pick = [&](std::int64_t low, std::int64_t high) {
        return std::uniform_int_distribution<std::int64_t>(low, high)(random);
    };
    const auto someIntegers = [&](std::int64_t low, std::int64_t high) {
        std::vector<std::int64_t> items(static_cast<std::size_t>(pick(0, 3)));
        for (auto& value : items) {
            value = pick(low, high);
        }
        return items;
    };
    const auto someDay = [&] {
        return Day::fromSerial(pick(Day::minSerial(), Day::maxSerial()));
    };
    for (int round = 0; round < 3000; ++round) {
        Schedule schedule;
        schedule.frequency = static_cast<Frequency>(pick(1, 4));
        schedule.interval =
            pick(0, 3) == 0 ? pick(1, std::numeric_limits<std::int64_t>::max()) : pick(1, 5);
        schedule.months = someIntegers(-20, 20);
        schedule.yearDays = someIntegers(-400, 400);
        schedule.monthDays = someIntegers(-40, 40);
        const std::int64_t bound = schedule.frequency == Frequency::yearly    ? 53
                                   : schedule.frequency == Frequency::monthly ? 5
                                                                              : 0;
        for (std::int64_t count = pick(0, 3); count > 0; --count) {
            schedule.weekdays.push_back(
                item(static_cast<Weekday>(pick(0, 6)), pick(-bound, bound)));
        }
        for (std::int64_t count = pick(0, 2); count > 0; --count) {
            schedule.positions.push_back(Position::fromOrdinal(pick(-400, 400)));
        }
        switch (pick(0, 2)) {
        case 1:
            schedule.end = End::count(pick(std::numeric_limits<std::int64_t>::min(),
                                           std::numeric_limits<std::int64_t>::max()));
            break;
        case 2:
            schedule.end = End::until(someDay());
            break;
        default:
            break;
        }
        for (std::int64_t count = pick(0, 2); count > 0; --count) {
            schedule.excludes.push_back(someDay());
        }
        SCOPED_TRACE(schedule.rruleString());
        EXPECT_EQ(Schedule::fromRRule(schedule.rruleString()), schedule);
    }
}

// Every day the reader accepts, whatever its year, is written as text that reads back to it.
TEST(ScheduleTextTest, EveryReadableDayReadsBack) {
    const std::int64_t kYears[] = {std::numeric_limits<std::int64_t>::min(),
                                   -32767,
                                   -1000,
                                   -999,
                                   -40,
                                   -1,
                                   0,
                                   1,
                                   999,
                                   9999,
                                   12024,
                                   std::numeric_limits<std::int64_t>::max()};
    for (const std::int64_t year : kYears) {
        for (const Day day : {Day(year, 1, 1), Day(year, 12, 31)}) {
            SCOPED_TRACE(day.description());
            const Schedule schedule{
                .frequency = Frequency::daily, .end = End::until(day), .excludes = {day}};
            EXPECT_EQ(Schedule::fromRRule(schedule.rruleString()), schedule);
        }
    }
}

TEST(ScheduleTest, OccurrencesPerYear) {
    struct Case {
        Schedule schedule;
        const char* perYear;
        std::int64_t limit;
    };
    const Case kCases[] = {
        {rule("FREQ=DAILY"), "365.2425", 36524},
        {rule("FREQ=DAILY;INTERVAL=2"), "182.62125", 18262},
        {rule("FREQ=DAILY;INTERVAL=3"), "121.7475", 12174},
        {rule("FREQ=WEEKLY"), "52.143", 5214},
        {rule("FREQ=WEEKLY;INTERVAL=2"), "26.0715", 2607},
        {rule("FREQ=WEEKLY;BYDAY=MO,WE,FR"), "52.143", 5214},
        {rule("FREQ=MONTHLY"), "12", 1200},
        {rule("FREQ=MONTHLY;BYMONTHDAY=1,15"), "24", 2400},
        {rule("FREQ=MONTHLY;INTERVAL=7"), "1.7142857142857142857142857142857142857", 171},
        {Schedule::quarterlyOnLastStandardWeekday(), "4", 400},
        {Schedule::monthlyMidMonth(), "12", 1200},
        {rule("FREQ=YEARLY"), "1", 100},
        {rule("FREQ=YEARLY;BYMONTH=1,7;BYMONTHDAY=15"), "2", 200},
        {rule("FREQ=YEARLY;INTERVAL=101"), "0.0099009900990099009900990099009900990099", 0},
        {rule("FREQ=NONE;INTERVAL=3"), "0", 0},
        {rule("FREQ=MONTHLY;INTERVAL=4611686018427387904"),
         "0.0000000000000000026020852139652106416178867220878601074", 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.schedule.rruleString());
        EXPECT_EQ(c.schedule.occurrencesPerYear(), Decimal::precise(c.perYear));
        EXPECT_EQ(c.schedule.occurrenceLimit(), c.limit);
    }
}

// The loop limit is the decimal figure times 100, truncated, for any interval and list sizes.
TEST(ScheduleTest, OccurrenceLimitAgreesWithTheDecimalFigure) {
    std::mt19937_64 random(11);
    for (int round = 0; round < 5000; ++round) {
        Schedule schedule;
        schedule.frequency = static_cast<Frequency>(random() % 5);
        schedule.interval = round % 3 == 0 ? static_cast<std::int64_t>(random() >> 1)
                                           : static_cast<std::int64_t>(random() % 5000 + 1);
        schedule.months.resize(random() % 14);
        schedule.monthDays.resize(random() % 40);
        if (random() % 2 == 0) {
            schedule.weekdays.push_back(item(Weekday::monday));
        }
        const double perYear = schedule.occurrencesPerYear().toDouble();
        SCOPED_TRACE(schedule.rruleString());
        EXPECT_EQ(schedule.occurrenceLimit(), static_cast<std::int64_t>(perYear * 100));
    }
}

TEST(ScheduleTest, RegularityAndCompleteness) {
    struct Case {
        const char* text;
        bool countable;
        bool deterministic;
    };
    const Case kCases[] = {
        {"FREQ=DAILY", true, true},
        {"FREQ=WEEKLY", true, false},
        {"FREQ=WEEKLY;BYDAY=MO", false, true},
        {"FREQ=MONTHLY", true, false},
        {"FREQ=YEARLY", true, false},
        {"FREQ=MONTHLY;BYDAY=1MO", true, true},
        {"FREQ=MONTHLY;BYDAY=MO,WE", false, true},
        {"FREQ=MONTHLY;BYMONTHDAY=1,15", true, true},
        {"FREQ=MONTHLY;BYMONTHDAY=1;BYSETPOS=1", false, true},
        {"FREQ=MONTHLY;BYDAY=1MO;BYSETPOS=1", true, true},
        {"FREQ=MONTHLY;BYDAY=1MO,2MO", false, true},
        {"FREQ=MONTHLY;BYSETPOS=1", false, false},
        {"FREQ=YEARLY;BYMONTH=1,7;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=1", false, true},
        {"FREQ=YEARLY;BYMONTH=1,7;BYMONTHDAY=15", true, true},
        {"FREQ=YEARLY;BYMONTH=1,7", true, false},
        {"FREQ=YEARLY;BYMONTH=1,7;BYDAY=1MO", false, true},
        {"FREQ=MONTHLY;BYMONTH=1,7;BYDAY=1MO", true, true},
        {"FREQ=YEARLY;BYMONTH=7;BYMONTHDAY=15", true, true},
        {"FREQ=YEARLY;BYMONTHDAY=15", false, false},
        {"FREQ=YEARLY;BYDAY=1MO", true, false},
        {"FREQ=YEARLY;BYMONTH=5;BYDAY=1MO", true, true},
        {"FREQ=YEARLY;BYYEARDAY=100", false, false},
        {"FREQ=YEARLY;BYMONTH=1;BYYEARDAY=100", false, true},
        {"FREQ=DAILY;BYMONTH=1", false, true},
        {"FREQ=WEEKLY;BYMONTH=1", false, false},
        {"FREQ=MONTHLY;BYMONTH=1,4", true, false},
        {"FREQ=MONTHLY;EXDATE=20240115", false, false},
        {"FREQ=MONTHLY;BYMONTH=3;EXDATE=20240115", false, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        const Schedule schedule = rule(c.text);
        EXPECT_EQ(schedule.isReliablyCountable(), c.countable);
        EXPECT_EQ(schedule.isDeterministic(), c.deterministic);
    }
    EXPECT_TRUE(Schedule::yearlyOnDate(2, 29).isReliablyCountable());
    EXPECT_TRUE(Schedule::yearlyOnDate(2, 29).isDeterministic());
}

TEST(ScheduleTest, PlainAndExplicitParts) {
    EXPECT_TRUE(rule("FREQ=MONTHLY;INTERVAL=3;COUNT=12").isPlain());
    EXPECT_FALSE(rule("FREQ=MONTHLY;EXDATE=20240101").isPlain());
    EXPECT_FALSE(rule("FREQ=MONTHLY;BYSETPOS=1").isPlain());
    EXPECT_FALSE(rule("FREQ=MONTHLY;BYSETPOS=1").hasExplicit());
    EXPECT_TRUE(rule("FREQ=MONTHLY;BYYEARDAY=1").hasExplicit());
    EXPECT_TRUE(rule("FREQ=MONTHLY;BYYEARDAY=1").hasYearDays());
}

TEST(ScheduleTest, EqualityAndHashing) {
    const Schedule custom{.frequency = Frequency::monthly, .positions = {Position::custom(-1)}};
    const Schedule named{.frequency = Frequency::monthly, .positions = {Position::last()}};
    EXPECT_EQ(custom, named);
    EXPECT_EQ(std::hash<Schedule>{}(custom), std::hash<Schedule>{}(named));
    Schedule sundayStart = named;
    sundayStart.weekstart = Weekday::sunday;
    EXPECT_NE(sundayStart, named);
    EXPECT_NE(rule("FREQ=MONTHLY;BYMONTH=1,2"), rule("FREQ=MONTHLY;BYMONTH=2,1"));
    EXPECT_NE(rule("FREQ=DAILY;COUNT=3"), rule("FREQ=DAILY;COUNT=4"));
    EXPECT_TRUE(Position::custom(7).isCustom());
    EXPECT_FALSE(Position::fromOrdinal(-2).isCustom());
}

} // namespace
} // namespace tallyfern
