// Occurrences against python-dateutil's rrule, an independent RFC 5545 implementation, over many
// generated rules, and the cases where this scheduler deliberately departs from the RFC.

#include "Model/Scheduling/Scheduler.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

namespace tallyfern {
namespace {

using Frequency = Schedule::Frequency;
using Position = Schedule::Position;
using WeekdayPosition = Schedule::WeekdayPosition;

// Input lines "rule dtstart from end cap"; prints, per line, the occurrences on or after `from`
// and on or before `end`, at most `cap` of them, as yyyymmdd separated by spaces.
constexpr const char* kScript = R"PY(
import sys, datetime
from dateutil import rrule
def day(text):
    return datetime.datetime.strptime(text, "%Y%m%d")
for line in sys.stdin:
    text, start, first, end, cap = line.split()
    parts = text.split(";")
    rules = rrule.rruleset()
    core = ";".join(p for p in parts if not p.startswith("EXDATE="))
    rules.rrule(rrule.rrulestr(core, dtstart=day(start)))
    for part in parts:
        if part.startswith("EXDATE="):
            for excluded in part[len("EXDATE="):].split(","):
                rules.exdate(day(excluded))
    first, end, cap = day(first), day(end), int(cap)
    found = []
    for occurrence in rules:
        if occurrence > end or len(found) >= cap:
            break
        if occurrence >= first:
            found.append(occurrence.strftime("%Y%m%d"))
    print(" ".join(found))
)PY";

std::string ruleDay(const Day& day) {
    char text[16];
    std::snprintf(text, sizeof text, "%04lld%02lld%02lld", static_cast<long long>(day.year()),
                  static_cast<long long>(day.month()), static_cast<long long>(day.day()));
    return text;
}

// Rules in the part of RFC 5545 where the scheduler and the RFC agree. Every generated rule
// selects days often enough that neither side searches for long: no set position beyond the
// sets, month lists that the interval grid reaches, no month days a listed month lacks.
class RuleGenerator {
public:
    explicit RuleGenerator(std::uint64_t seed) : m_random(seed) {}

    std::int64_t pick(std::int64_t low, std::int64_t high) {
        return std::uniform_int_distribution<std::int64_t>(low, high)(m_random);
    }
    bool chance(int percent) { return pick(1, 100) <= percent; }

    std::vector<std::int64_t> distinct(std::int64_t count, std::int64_t low, std::int64_t high,
                                       bool allowNegative) {
        std::vector<std::int64_t> values;
        while (static_cast<std::int64_t>(values.size()) < count) {
            std::int64_t value = pick(low, high);
            if (allowNegative && chance(30)) {
                value = -value;
            }
            if (std::find(values.begin(), values.end(), value) == values.end()) {
                values.push_back(value);
            }
        }
        return values;
    }

    std::vector<WeekdayPosition> plainWeekdays(std::int64_t count) {
        std::vector<WeekdayPosition> items;
        for (const std::int64_t weekday : distinct(count, 0, 6, false)) {
            items.push_back({static_cast<Weekday>(weekday), Position::none()});
        }
        return items;
    }

    // Months that include the reference month, so that every interval grid meets one.
    std::vector<std::int64_t> monthsWith(std::int64_t referenceMonth) {
        std::vector<std::int64_t> months = distinct(pick(0, 2), 1, 12, false);
        if (std::find(months.begin(), months.end(), referenceMonth) == months.end()) {
            months.push_back(referenceMonth);
        }
        return months;
    }

    Schedule next(const Day& reference) {
        Schedule schedule;
        schedule.frequency = static_cast<Frequency>(pick(1, 4));
        schedule.interval = chance(60) ? 1 : pick(2, 4);
        switch (schedule.frequency) {
        case Frequency::daily:
            daily(schedule);
            break;
        case Frequency::weekly:
            weekly(schedule);
            break;
        case Frequency::monthly:
            monthly(schedule, reference);
            break;
        default:
            yearly(schedule, reference);
            break;
        }
        return schedule;
    }

private:
    void daily(Schedule& schedule) {
        if (chance(30)) {
            schedule.months = distinct(pick(1, 3), 1, 12, false);
        }
        if (chance(30)) {
            schedule.monthDays = distinct(pick(1, 3), 1, schedule.hasMonths() ? 28 : 31, false);
        }
        if (chance(40)) {
            schedule.weekdays = plainWeekdays(pick(1, 3));
        }
    }

    void weekly(Schedule& schedule) {
        if (chance(70)) {
            schedule.weekdays = plainWeekdays(pick(1, 4));
            if (schedule.weekdays.size() >= 2 && chance(40)) {
                schedule.positions = {Position::fromOrdinal(chance(50) ? 1 : -1)};
                if (chance(30)) {
                    schedule.positions.push_back(Position::fromOrdinal(2));
                }
            }
        }
    }

    void monthly(Schedule& schedule, const Day& reference) {
        const bool months = chance(35);
        if (months) {
            schedule.months = monthsWith(reference.month());
        }
        switch (pick(0, 4)) {
        case 1:
            schedule.monthDays = distinct(pick(1, 3), 1, months ? 28 : 31, true);
            break;
        case 2:
            schedule.weekdays = plainWeekdays(pick(1, 3));
            break;
        case 3:
            for (const std::int64_t weekday : distinct(pick(1, 2), 0, 6, false)) {
                const std::int64_t n = pick(1, chance(20) ? 5 : 4);
                schedule.weekdays.push_back(
                    {static_cast<Weekday>(weekday), Position::fromOrdinal(chance(40) ? -n : n)});
            }
            break;
        case 4:
            if (!months) {
                schedule.monthDays = distinct(pick(3, 8), 1, 28, false);
                schedule.weekdays = plainWeekdays(pick(2, 4));
            }
            break;
        default:
            break;
        }
        if (schedule.hasExplicit() && !schedule.hasMonths() && chance(40)) {
            schedule.weekdays = schedule.weekdays.empty() ? plainWeekdays(5) : schedule.weekdays;
            schedule.positions = {Position::fromOrdinal(chance(50) ? 1 : -1)};
        }
    }

    void yearly(Schedule& schedule, const Day& reference) {
        switch (pick(0, 7)) {
        case 1:
            schedule.months = monthsWith(reference.month());
            break;
        case 2:
            schedule.monthDays = distinct(pick(1, 3), 1, 28, true);
            if (chance(50)) {
                schedule.months = distinct(pick(1, 3), 1, 12, false);
            }
            break;
        case 3:
            schedule.yearDays = distinct(pick(1, 3), 1, 366, true);
            break;
        case 4:
            for (const std::int64_t weekday : distinct(pick(1, 2), 0, 6, false)) {
                const std::int64_t n = pick(1, 52);
                schedule.weekdays.push_back(
                    {static_cast<Weekday>(weekday), Position::fromOrdinal(chance(40) ? -n : n)});
            }
            break;
        case 5:
            schedule.months = distinct(pick(1, 3), 1, 12, false);
            if (chance(50)) {
                schedule.weekdays = plainWeekdays(pick(1, 3));
                if (chance(60)) {
                    schedule.positions = {
                        Position::fromOrdinal(pick(1, 2) * (chance(50) ? 1 : -1))};
                }
            } else {
                for (const std::int64_t weekday : distinct(pick(1, 2), 0, 6, false)) {
                    const std::int64_t n = pick(1, 4);
                    schedule.weekdays.push_back({static_cast<Weekday>(weekday),
                                                 Position::fromOrdinal(chance(40) ? -n : n)});
                }
            }
            break;
        case 6:
            // Friday the 13th can stay away for years: the loop limit needs interval 1 here.
            schedule.interval = 1;
            schedule.months = distinct(pick(1, 4), 1, 12, false);
            schedule.monthDays = {13};
            schedule.weekdays = {{Weekday::friday, Position::none()}};
            break;
        case 7:
            schedule.yearDays = distinct(pick(5, 20), 1, 365, true);
            schedule.weekdays = plainWeekdays(pick(1, 3));
            break;
        default:
            break;
        }
    }

    std::mt19937_64 m_random;
};

struct OracleCase {
    Schedule schedule;
    Day reference;
    Day from;
    Day end;
    std::size_t cap;
};

std::vector<Day> expand(const OracleCase& c) {
    std::vector<Day> days;
    auto iterator = Scheduler(c.schedule, c.reference, c.from).occurrences().makeIterator();
    while (days.size() < c.cap) {
        const auto day = iterator.next();
        if (!day || *day > c.end) {
            break;
        }
        days.push_back(*day);
    }
    return days;
}

TEST(SchedulerOracleTest, AgreesWithDateutilOnTheSupportedRules) {
    if (!test::havePython() || !test::runPython("import dateutil.rrule")) {
        GTEST_SKIP() << "python3 with dateutil is not available";
    }
    RuleGenerator generator(5545);
    std::vector<OracleCase> cases;
    std::ostringstream input;
    for (int index = 0; index < 800; ++index) {
        Day reference =
            Day::fromSerial(generator.pick(Day(1900, 1, 1).serial(), Day(2150, 12, 31).serial()));
        Schedule schedule = generator.next(reference);
        // dateutil takes the first week's set from the start day on, not from the week's first
        // day as RFC 5545 (and this scheduler) do; starting weekly rules on a week start keeps
        // set positions comparable.
        if (schedule.frequency == Frequency::weekly) {
            reference = reference.weekBegin(Weekday::monday);
        }
        OracleCase c{std::move(schedule), reference, reference, reference, 80};
        const std::int64_t years = c.schedule.frequency == Frequency::daily    ? 3
                                   : c.schedule.frequency == Frequency::weekly ? 12
                                                                               : 60;
        c.end = reference.adding(years, 0, 0, 0);
        // The cap stays well inside the iterator's loop limit.
        c.cap =
            static_cast<std::size_t>(std::min<std::int64_t>(80, c.schedule.occurrenceLimit() / 2));
        switch (generator.pick(0, 3)) {
        case 1:
            c.schedule.end = Schedule::End::count(generator.pick(1, 40));
            break;
        case 2:
            c.schedule.end = Schedule::End::until(
                reference.addingDays(generator.pick(0, reference.daysTowards(c.end))));
            break;
        case 3:
            c.from = reference.addingDays(generator.pick(0, 900));
            break;
        default:
            break;
        }
        // Exclude some of the rule's own days, so that excluding shows.
        const std::vector<Day> own = expand(c);
        if (!own.empty() && generator.chance(40)) {
            for (std::int64_t count = generator.pick(1, 2); count > 0; --count) {
                c.schedule.excludes.push_back(own[static_cast<std::size_t>(
                    generator.pick(0, std::min<std::int64_t>(9, own.size() - 1)))]);
            }
        }
        input << c.schedule.rruleString() << ' ' << ruleDay(c.reference) << ' ' << ruleDay(c.from)
              << ' ' << ruleDay(c.end) << ' ' << c.cap << '\n';
        cases.push_back(std::move(c));
    }

    const auto output = test::runPython(kScript, {}, input.str());
    ASSERT_TRUE(output.has_value());
    std::istringstream lines(*output);
    std::size_t compared = 0;
    for (const OracleCase& c : cases) {
        std::string line;
        ASSERT_TRUE(std::getline(lines, line));
        std::string expected;
        for (const Day& day : expand(c)) {
            expected += (expected.empty() ? "" : " ") + ruleDay(day);
        }
        EXPECT_EQ(expected, line) << c.schedule.rruleString() << " from " << c.from;
        compared += !line.empty();
    }
    EXPECT_GT(compared, cases.size() * 9 / 10);
}

// Where the scheduler departs from RFC 5545 on purpose, it follows its own rules; each row says
// what the RFC would give instead.
TEST(SchedulerOracleTest, DeliberateDifferencesFromTheRfc) {
    struct Case {
        const char* name;
        std::string_view rule;
        Day reference;
        Day from;
        std::size_t take;
        std::vector<Day> expected;
    };
    const Day jan1(2024, 1, 1);
    const Case kCases[] = {
        // RFC: BYMONTH filters each day, so 1 to 5 May 2024 would come first.
        {"weekly month lists go by the week's first day",
         "FREQ=WEEKLY;BYMONTH=5;BYDAY=WE,FR",
         Day(2024, 4, 1),
         Day(2024, 4, 1),
         3,
         {Day(2024, 5, 8), Day(2024, 5, 10), Day(2024, 5, 15)}},
        // RFC: the two parts narrow each other, selecting nothing here.
        {"yearly year days and month days are united",
         "FREQ=YEARLY;BYYEARDAY=1;BYMONTHDAY=15",
         jan1,
         jan1,
         3,
         {Day(2024, 1, 1), Day(2024, 1, 15), Day(2024, 2, 15)}},
        // RFC: BYMONTHDAY limits a weekly rule to the 1st of the month.
        {"weekly month days only switch set positions on",
         "FREQ=WEEKLY;BYMONTHDAY=1",
         jan1,
         jan1,
         2,
         {Day(2024, 1, 1), Day(2024, 1, 8)}},
        // RFC: BYYEARDAY limits a monthly rule.
        {"monthly year days only switch set positions on",
         "FREQ=MONTHLY;BYYEARDAY=100",
         jan1,
         jan1,
         2,
         {Day(2024, 1, 1), Day(2024, 2, 1)}},
        // RFC: −1 is the last day of each month.
        {"daily negative month days never match", "FREQ=DAILY;BYMONTHDAY=-1", jan1, jan1, 1, {}},
        // RFC: BYYEARDAY and BYSETPOS limit a daily rule.
        {"daily year days and set positions are not used",
         "FREQ=DAILY;BYYEARDAY=40;BYSETPOS=2",
         jan1,
         jan1,
         2,
         {Day(2024, 1, 1), Day(2024, 1, 2)}},
        // RFC: BYSETPOS 2 of a one-day set selects nothing.
        {"set positions need a day-selecting part",
         "FREQ=MONTHLY;BYSETPOS=2",
         jan1,
         jan1,
         2,
         {Day(2024, 1, 1), Day(2024, 2, 1)}},
        // RFC: the first occurrence of every rule is on or after its start.
        {"the daily grid reaches back before the reference",
         "FREQ=DAILY;INTERVAL=10",
         Day(2024, 1, 21),
         jan1,
         2,
         {Day(2024, 1, 1), Day(2024, 1, 11)}},
        // RFC: every 101st year from 2024, with 2024 itself.
        {"a rule rarer than once a century yields nothing",
         "FREQ=YEARLY;INTERVAL=101",
         jan1,
         jan1,
         1,
         {}},
        // RFC: the rule goes on for ever; here one iterator stops after 5214 candidates, about
        // 14 years of daily weeks.
        {"the loop limit counts candidates, not years",
         "FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR,SA,SU",
         jan1,
         jan1,
         6000,
         {}},
        // RFC: the rule continues into 10000 and beyond.
        {"yearly dates end with the supported years",
         "FREQ=YEARLY",
         Day(9998, 3, 1),
         Day(9998, 3, 1),
         3,
         {Day(9998, 3, 1), Day(9999, 3, 1)}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const auto schedule = Schedule::fromRRule(c.rule);
        ASSERT_TRUE(schedule.has_value());
        auto iterator = Scheduler(*schedule, c.reference, c.from).occurrences().makeIterator();
        std::vector<Day> days;
        while (days.size() < c.take) {
            const auto day = iterator.next();
            if (!day) {
                break;
            }
            days.push_back(*day);
        }
        if (std::string_view(c.name).starts_with("the loop limit")) {
            EXPECT_EQ(days.size(), 5214u);
            EXPECT_EQ(days.back(), Day(2024, 1, 1).addingDays(5213));
        } else {
            EXPECT_EQ(days, c.expected);
        }
    }
}

} // namespace
} // namespace tallyfern
