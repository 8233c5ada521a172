// Days against Python's datetime, an independent proleptic Gregorian calendar.

#include "Model/Scheduling/Day.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

namespace tallyfern {
namespace {

// For each line "y m d days months years oy om od" the script prints: weekday (Sunday 0), day of
// the year, the month's last day number, the day plus `days` days, the day plus `months` months
// and the day plus `years` years (day numbers clamped to the target month), and the whole days
// to the other day.
constexpr const char* kScript = R"PY(
import sys, datetime, calendar
def add_months(d, months):
    index = d.year * 12 + d.month - 1 + months
    year, month = divmod(index, 12)
    month += 1
    return datetime.date(year, month, min(d.day, calendar.monthrange(year, month)[1]))
def text(d):
    return "%d-%02d-%02d" % (d.year, d.month, d.day)
for line in sys.stdin:
    y, m, d, days, months, years, oy, om, od = map(int, line.split())
    day = datetime.date(y, m, d)
    other = datetime.date(oy, om, od)
    print(day.isoweekday() % 7, day.timetuple().tm_yday, calendar.monthrange(y, m)[1],
          text(day + datetime.timedelta(days=days)), text(add_months(day, months)),
          text(add_months(day, years * 12)), (other - day).days)
)PY";

Day randomDay(std::mt19937_64& random) {
    const auto serial = std::uniform_int_distribution<std::int64_t>(
        Day(1583, 1, 1).serial(), Day(9999, 12, 31).serial())(random);
    return Day::fromSerial(serial);
}

TEST(DayOracleTest, AgreesWithPythonDatetime) {
    if (!test::havePython()) {
        GTEST_SKIP() << "python3 is not available";
    }
    std::mt19937_64 random(20240307);
    struct Sample {
        Day day;
        std::int64_t days, months, years;
        Day other;
    };
    std::vector<Sample> samples;
    std::ostringstream input;
    for (int index = 0; index < 4000; ++index) {
        Sample sample{randomDay(random), 0, 0, 0, randomDay(random)};
        // Month-end days make clamping show; keep results inside 1583–9999.
        if (index % 4 == 0) {
            sample.day = sample.day.monthEnd();
        }
        sample.days = std::uniform_int_distribution<std::int64_t>(-200000, 200000)(random);
        sample.months = std::uniform_int_distribution<std::int64_t>(-600, 600)(random);
        sample.years = std::uniform_int_distribution<std::int64_t>(-60, 60)(random);
        const bool inRange = [&] {
            for (const Day day :
                 {sample.day.addingDays(sample.days), sample.day.addingMonths(sample.months),
                  sample.day.adding(sample.years, 0, 0, 0)}) {
                if (day < Day::min() || day > Day::max()) {
                    return false;
                }
            }
            return true;
        }();
        if (!inRange) {
            continue;
        }
        samples.push_back(sample);
        input << sample.day.year() << ' ' << sample.day.month() << ' ' << sample.day.day() << ' '
              << sample.days << ' ' << sample.months << ' ' << sample.years << ' '
              << sample.other.year() << ' ' << sample.other.month() << ' ' << sample.other.day()
              << '\n';
    }
    const auto output = test::runPython(kScript, {}, input.str());
    ASSERT_TRUE(output.has_value());
    std::istringstream lines(*output);
    for (const Sample& sample : samples) {
        SCOPED_TRACE(sample.day.description());
        int weekday = 0;
        std::int64_t dayOfYear = 0, monthLength = 0, towards = 0;
        std::string plusDays, plusMonths, plusYears;
        ASSERT_TRUE(lines >> weekday >> dayOfYear >> monthLength >> plusDays >> plusMonths >>
                    plusYears >> towards);
        EXPECT_EQ(ordinal(sample.day.weekday()), weekday);
        EXPECT_EQ(sample.day.dayOfYear(), dayOfYear);
        EXPECT_EQ(sample.day.monthEnd().day(), monthLength);
        EXPECT_EQ(sample.day.isMonthEnd(), sample.day.day() == monthLength);
        EXPECT_EQ(sample.day.addingDays(sample.days).description(), plusDays);
        EXPECT_EQ(sample.day.addingMonths(sample.months).description(), plusMonths);
        EXPECT_EQ(sample.day.adding(sample.years, 0, 0, 0).description(), plusYears);
        EXPECT_EQ(sample.day.daysTowards(sample.other), towards);
        EXPECT_EQ(Day::parse(sample.day.description()), sample.day);
        EXPECT_TRUE(Day::valid(sample.day.year(), sample.day.month(), sample.day.day()));
    }
}

} // namespace
} // namespace tallyfern
