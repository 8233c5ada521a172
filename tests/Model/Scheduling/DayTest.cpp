#include "Model/Scheduling/Day.h"
#include "Model/Scheduling/Days.h"

#include "Platform/Clock.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"

#include <gtest/gtest.h>

#include <limits>

namespace tallyfern {
namespace {

constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();

// An instant given as a GMT calendar day and a time of day.
Instant instantAt(const Day& day, int hours, int minutes = 0) {
    return day.date().adding(hours * 3600.0 + minutes * 60.0);
}

TEST(DayTest, AddingClampsToTheTargetMonth) {
    struct Case {
        const char* name;
        Day start;
        std::int64_t years, months, weeks, days;
        Day expected;
    };
    const Case kCases[] = {
        {"leap day plus a year", Day(2024, 2, 29), 1, 0, 0, 0, Day(2025, 2, 28)},
        {"31 January plus a month, leap year", Day(2024, 1, 31), 0, 1, 0, 0, Day(2024, 2, 29)},
        {"31 January plus a month", Day(2023, 1, 31), 0, 1, 0, 0, Day(2023, 2, 28)},
        {"31 March minus a month", Day(2023, 3, 31), 0, -1, 0, 0, Day(2023, 2, 28)},
        {"month across the year end", Day(2023, 12, 15), 0, 1, 0, 0, Day(2024, 1, 15)},
        {"years before months", Day(2024, 2, 29), 1, 1, 0, 0, Day(2025, 3, 28)},
        {"weeks and days", Day(2024, 2, 26), 0, 0, 1, 2, Day(2024, 3, 6)},
        {"months then days", Day(2024, 1, 31), 0, 1, 0, 1, Day(2024, 3, 1)},
        {"negative days across a year", Day(2024, 1, 1), 0, 0, 0, -1, Day(2023, 12, 31)},
        {"31 April is 1 May before adding", Day(2024, 4, 31), 0, 0, 0, 1, Day(2024, 5, 2)},
        {"month 13 is January next year", Day(2024, 13, 1), 0, 0, 0, 0, Day(2025, 1, 1)},
        {"huge day count saturates", Day(2024, 1, 1), 0, 0, 0, kInt64Max, Day(32767, 12, 31)},
        {"huge negative day count saturates", Day(2024, 1, 1), 0, 0, 0, kInt64Min,
         Day(-32767, 1, 1)},
        {"huge week count saturates", Day(2024, 1, 1), 0, 0, kInt64Max, 0, Day(32767, 12, 31)},
        {"huge month count saturates", Day(2024, 1, 1), 0, kInt64Max, 0, 0, Day(32767, 12, 31)},
        {"huge year count saturates", Day(2024, 1, 1), kInt64Min, 0, 0, 0, Day(-32767, 1, 1)},
        {"a day beyond the calendar stands at its end", Day(kInt64Max, 1, 1), 0, 0, 0, -1,
         Day(32767, 12, 30)},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.start.adding(c.years, c.months, c.weeks, c.days), c.expected);
    }
}

TEST(DayTest, NamedSteps) {
    const Day day(2024, 1, 31);
    EXPECT_EQ(day.next(), Day(2024, 2, 1));
    EXPECT_EQ(day.previous(), Day(2024, 1, 30));
    EXPECT_EQ(day.nextMonth(), Day(2024, 2, 29));
    EXPECT_EQ(day.previousMonth(), Day(2023, 12, 31));
    EXPECT_EQ(Day(2024, 2, 29).nextYear(), Day(2025, 2, 28));
    EXPECT_EQ(day.addingWeeks(-2), Day(2024, 1, 17));
    EXPECT_EQ(day.adding(1, 1), Day(2024, 3, 1));
    EXPECT_EQ(day.monthBegin(), Day(2024, 1, 1));
}

TEST(DayTest, MonthEndsAndLengths) {
    struct Case {
        Day day;
        Day monthEnd;
    };
    const Case kCases[] = {
        {Day(2024, 2, 10), Day(2024, 2, 29)}, {Day(2000, 2, 1), Day(2000, 2, 29)},
        {Day(2023, 2, 1), Day(2023, 2, 28)},  {Day(1900, 2, 1), Day(1900, 2, 28)},
        {Day(2023, 4, 1), Day(2023, 4, 30)},  {Day(2023, 12, 31), Day(2023, 12, 31)},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.day.description());
        EXPECT_EQ(c.day.monthEnd(), c.monthEnd);
        EXPECT_TRUE(c.monthEnd.isMonthEnd());
        EXPECT_FALSE(c.monthEnd.previous().isMonthEnd());
    }
    EXPECT_TRUE(Day(2024, 3, 1).isMonthBegin());
    EXPECT_FALSE(Day(2024, 2, 28).isMonthEnd());
    EXPECT_FALSE(Day(2024, 13, 31).isMonthEnd());
}

TEST(DayTest, ValidityAcceptsOnlyRealDatesInTheSupportedYears) {
    struct Case {
        std::int64_t year, month, day;
        bool valid;
    };
    const Case kCases[] = {
        {2023, 2, 29, false}, {2024, 2, 29, true},      {1582, 12, 31, false},
        {10000, 1, 1, false}, {2024, 4, 31, false},     {2024, 0, 1, false},
        {2024, 1, 0, false},  {1583, 1, 1, true},       {9999, 12, 31, true},
        {2024, 13, 1, false}, {kInt64Max, 1, 1, false}, {2024, 1, kInt64Min, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(Day(c.year, c.month, c.day).description());
        EXPECT_EQ(Day::valid(c.year, c.month, c.day), c.valid);
    }
    EXPECT_TRUE(Day::min().isMin());
    EXPECT_TRUE(Day(9999, 12, 31).isMax());
    EXPECT_FALSE(Day(9999, 12, 30).isMax());
}

TEST(DayTest, TextFormReadsBackWhatItWrites) {
    struct Case {
        const char* name;
        std::string_view text;
        std::optional<Day> day;
    };
    const Case kCases[] = {
        {"plain", "2024-03-07", Day(2024, 3, 7)},
        {"three-digit year", "999-07-05", Day(999, 7, 5)},
        {"five-digit year", "12024-01-01", Day(12024, 1, 1)},
        {"leading zeros in the year", "0999-07-05", Day(999, 7, 5)},
        {"year zero", "0-01-01", Day(0, 1, 1)},
        {"negative year", "-44-03-15", Day(-44, 3, 15)},
        {"leap day", "2024-02-29", Day(2024, 2, 29)},
        {"no leap day in 2023", "2023-02-29", std::nullopt},
        {"month 13", "2024-13-01", std::nullopt},
        {"day 0", "2024-01-00", std::nullopt},
        {"empty", "", std::nullopt},
        {"one-digit month", "2024-3-07", std::nullopt},
        {"trailing text", "2024-03-07x", std::nullopt},
        {"time appended", "2024-03-07T00:00", std::nullopt},
        {"no year", "-03-07", std::nullopt},
        {"plus sign", "+2024-03-07", std::nullopt},
        {"year beyond 64 bits", "99999999999999999999-01-01", std::nullopt},
        {"rule form", "20240307", std::nullopt},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Day::parse(c.text), c.day);
    }
    EXPECT_EQ(Day(2024, 3, 7).description(), "2024-03-07");
    EXPECT_EQ(Day(999, 7, 5).description(), "999-07-05");

    for (const Day day : {Day(1, 1, 1), Day(999, 12, 31), Day(10000, 2, 29), Day(-1, 2, 28),
                          Day(kInt64Max, 12, 31), Day(kInt64Min, 1, 1)}) {
        SCOPED_TRACE(day.description());
        EXPECT_EQ(Day::parse(day.description()), day);
    }
}

TEST(DayTest, DaysTowardsCountsWholeDays) {
    EXPECT_EQ(Day(2024, 3, 1).daysTowards(Day(2024, 2, 28)), -2);
    // Daylight-saving changes of any zone do not matter: days are GMT.
    EXPECT_EQ(Day(2024, 3, 30).daysTowards(Day(2024, 4, 2)), 3);
    EXPECT_EQ(Day(1583, 1, 1).daysTowards(Day(9999, 12, 31)), 3074245);
}

TEST(DayTest, WeekdaysAndWeekBegins) {
    EXPECT_EQ(Day(2024, 3, 10).weekday(), Weekday::sunday);
    EXPECT_EQ(Day(1970, 1, 1).weekday(), Weekday::thursday);
    EXPECT_EQ(Day(1583, 1, 1).weekday(), Weekday::saturday);
    EXPECT_EQ(Day(2024, 3, 10).weekBegin(Weekday::monday), Day(2024, 3, 4));
    EXPECT_EQ(Day(2024, 3, 11).weekBegin(Weekday::monday), Day(2024, 3, 11));
    EXPECT_EQ(Day(2024, 3, 10).weekBegin(Weekday::sunday), Day(2024, 3, 10));
    EXPECT_EQ(Day(2024, 3, 9).weekBegin(Weekday::sunday), Day(2024, 3, 3));
    for (int first = 0; first < 7; ++first) {
        const Day start = Day(2024, 3, 13).weekBegin(static_cast<Weekday>(first));
        EXPECT_EQ(start.weekday(), static_cast<Weekday>(first));
        EXPECT_LE(start.daysTowards(Day(2024, 3, 13)), 6);
        EXPECT_GE(start.daysTowards(Day(2024, 3, 13)), 0);
    }
}

TEST(DayTest, DayOfYear) {
    EXPECT_EQ(Day(2024, 1, 1).dayOfYear(), 1);
    EXPECT_EQ(Day(2024, 12, 31).dayOfYear(), 366);
    EXPECT_EQ(Day(2023, 12, 31).dayOfYear(), 365);
    EXPECT_EQ(Day(2024, 3, 1).dayOfYear(), 61);
}

TEST(DayTest, OrderIsYearThenMonthThenDay) {
    EXPECT_LT(Day(2023, 12, 31), Day(2024, 1, 1));
    EXPECT_LT(Day(2024, 1, 31), Day(2024, 2, 1));
    EXPECT_LT(Day(2024, 2, 1), Day(2024, 2, 2));
    EXPECT_GE(Day(2024, 2, 2), Day(2024, 2, 2));
    EXPECT_NE(Day(2024, 4, 31), Day(2024, 5, 1)); // unchecked days compare as stored
}

TEST(DayTest, InstantsAreMidnightGmt) {
    EXPECT_EQ(Day(2001, 1, 1).date(), Instant{0});
    EXPECT_EQ(Day(2001, 1, 2).date(), Instant{86400});
    EXPECT_EQ(Day::fromDate(Instant{86399.5}), Day(2001, 1, 1));
    EXPECT_EQ(Day::fromDate(Instant{-0.5}), Day(2000, 12, 31));
    EXPECT_EQ(Day::fromDate(Day(2024, 4, 31).date()), Day(2024, 5, 1));
    EXPECT_EQ(Day::fromDate(Instant{std::numeric_limits<double>::quiet_NaN()}), Day(-32767, 1, 1));
    EXPECT_EQ(Day::fromDate(Instant{std::numeric_limits<double>::infinity()}), Day(32767, 12, 31));
}

TEST(DayTest, TodayIsTheLocalDay) {
    // 00:30 local time in a zone two hours east of GMT is still the previous day in GMT.
    FakeClock clock(instantAt(Day(2024, 3, 9), 22, 30), 2 * 3600);
    EXPECT_EQ(Day::today(clock), Day(2024, 3, 10));
    EXPECT_TRUE(Day(2024, 3, 10).isToday(clock));
    EXPECT_EQ(Day(2024, 3, 10).localDate(clock), instantAt(Day(2024, 3, 9), 22));

    FakeClock west(instantAt(Day(2024, 3, 10), 3), -5 * 3600);
    EXPECT_EQ(Day::today(west), Day(2024, 3, 9));
}

TEST(DayTest, LocalTexts) {
    EXPECT_EQ(Day(2024, 3, 7).monthName("en_US"), "March");
    EXPECT_EQ(Day(2024, 13, 7).monthName("en_US"), "");
    EXPECT_EQ(Day(2024, 3, 7).localizedShort("en_US"), "Mar 7, 2024");
    // Before 1582 the Gregorian calendar still applies.
    EXPECT_EQ(Day(1500, 3, 7).localizedShort("en_US"), "Mar 7, 1500");
    // Year, abbreviated month and day in the locale's order and names.
    EXPECT_EQ(Day(2024, 3, 7).localizedShort("de_DE"), "7. März 2024");
    EXPECT_EQ(Day(2026, 12, 1).localizedShort("fr_FR"), "1 déc. 2026");
    // In the locale's own calendar, on the stored day: the Buddhist era's year in Thailand.
    EXPECT_EQ(Day(2026, 12, 1).localizedShort("th_TH"), "1 ธ.ค. 2569");
    // The calendar's normalisation: 31 April is 1 May.
    EXPECT_EQ(Day(2024, 4, 31).localizedShort("en_US"), "May 1, 2024");
}

TEST(DayTest, CoarseRelativeStrings) {
    FakeClock clock(instantAt(Day(2024, 3, 15), 12), 0);
    struct Case {
        Day day;
        const char* text;
    };
    const Case kCases[] = {
        {Day(2024, 3, 15), "today"},
        {Day(2024, 3, 14), "yesterday"},
        {Day(2024, 3, 13), "2 days ago"},
        {Day(2024, 3, 8), "last week"},
        {Day(2024, 2, 24), "2 weeks ago"},
        {Day(2024, 2, 15), "last month"},
        {Day(2023, 10, 1), "5 months ago"},
        {Day(2023, 3, 15), "last year"},
        {Day(2020, 1, 1), "4 years ago"},
        // Days ahead read forward, never as "yesterday".
        {Day(2024, 3, 16), "tomorrow"},
        {Day(2024, 3, 18), "in 3 days"},
        {Day(2024, 4, 20), "next month"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.day.description());
        EXPECT_EQ(c.day.coarseRelativeString(clock, "en_US"), c.text);
    }
    // "Today" is the user's day: 00:30 local time east of GMT.
    FakeClock east(instantAt(Day(2024, 3, 14), 22, 30), 2 * 3600);
    EXPECT_EQ(Day(2024, 3, 15).coarseRelativeString(east, "en_US"), "today");
    EXPECT_EQ(Day(2024, 3, 14).coarseRelativeString(east, "en_US"), "yesterday");
}

TEST(DayTest, StoredAsItsText) {
    EXPECT_EQ(encodeToValue(Day(2024, 3, 7)), encodeToValue(std::string("2024-03-07")));
    EXPECT_EQ(decodeFromValue<Day>(encodeToValue(std::string("999-07-05"))), Day(999, 7, 5));
    try {
        (void)decodeFromValue<Day>(encodeToValue(std::string("2024-13-01")));
        FAIL() << "decoding should fail";
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
        EXPECT_EQ(error.description(), "Not a valid calendar date: \"2024-13-01\"");
    }
    EXPECT_THROW((void)decodeFromValue<Day>(encodeToValue(std::int64_t{20240307})), DecodingError);
}

TEST(DayTest, HashAgreesWithEquality) {
    const std::hash<Day> hash;
    EXPECT_EQ(hash(Day(2024, 3, 7)), hash(Day(2024, 2, 29).addingDays(7)));
    EXPECT_NE(hash(Day(2024, 3, 7)), hash(Day(2024, 7, 3)));
}

TEST(DaysTest, AReversedRangeHoldsNoDay) {
    const Days reversed(Day(2024, 3, 7), Day(2024, 3, 1));
    EXPECT_TRUE(reversed.isEmpty());
    EXPECT_EQ(reversed.numberOfDays(), 0);
    EXPECT_FALSE(reversed.contains(Day(2024, 3, 4)));
    EXPECT_FALSE(reversed.isSingleDay());
    EXPECT_TRUE(reversed.allDays().empty());
    EXPECT_EQ(reversed.makeIterator().next(), std::nullopt);
    int walked = 0;
    for ([[maybe_unused]] const Day day : reversed.eachDay()) {
        ++walked;
    }
    EXPECT_EQ(walked, 0);
    EXPECT_FALSE(Days(Day(2024, 3, 1), Day(2024, 3, 1)).isEmpty());
}

TEST(DaysTest, WalksEachDayOnce) {
    struct Case {
        const char* name;
        Days range;
        std::vector<Day> days;
    };
    const Case kCases[] = {
        {"single day", Days(Day(2024, 3, 7), Day(2024, 3, 7)), {Day(2024, 3, 7)}},
        {"across a leap day",
         Days(Day(2024, 2, 27), Day(2024, 3, 1)),
         {Day(2024, 2, 27), Day(2024, 2, 28), Day(2024, 2, 29), Day(2024, 3, 1)}},
        {"no leap day",
         Days(Day(2023, 2, 27), Day(2023, 3, 1)),
         {Day(2023, 2, 27), Day(2023, 2, 28), Day(2023, 3, 1)}},
        {"across the year end",
         Days(Day(2023, 12, 31), Day(2024, 1, 1)),
         {Day(2023, 12, 31), Day(2024, 1, 1)}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.range.numberOfDays(), static_cast<std::int64_t>(c.days.size()));
        EXPECT_EQ(c.range.isSingleDay(), c.days.size() == 1);
        EXPECT_EQ(c.range.allDays(), c.days);
        DaysIterator walk = c.range.makeIterator();
        std::vector<Day> walked;
        while (const auto day = walk.next()) {
            walked.push_back(*day);
        }
        EXPECT_EQ(walked, c.days);
        EXPECT_EQ(walk.next(), std::nullopt);
        EXPECT_EQ(walk.next(), std::nullopt);
    }
}

TEST(DaysTest, ContainsBothEnds) {
    const Days range(Day(2024, 3, 1), Day(2024, 3, 31));
    EXPECT_TRUE(range.contains(Day(2024, 3, 1)));
    EXPECT_TRUE(range.contains(Day(2024, 3, 31)));
    EXPECT_FALSE(range.contains(Day(2024, 2, 29)));
    EXPECT_FALSE(range.contains(Day(2024, 4, 1)));
}

TEST(WeekdayTest, CalendarNumbersAndCodes) {
    EXPECT_EQ(weekdayFromCalendarWeekday(1), Weekday::sunday);
    EXPECT_EQ(weekdayFromCalendarWeekday(7), Weekday::saturday);
    EXPECT_EQ(weekdayFromCalendarWeekday(0), std::nullopt);
    EXPECT_EQ(weekdayFromCalendarWeekday(8), std::nullopt);
    EXPECT_EQ(code(Weekday::thursday), "TH");
    EXPECT_EQ(parseWeekdayCode("FR"), Weekday::friday);
    EXPECT_EQ(parseWeekdayCode("fr"), std::nullopt);
}

} // namespace
} // namespace tallyfern
