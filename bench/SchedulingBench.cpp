// Schedule expansion, the hot path of every payment: a thousand mixed schedules expanded over
// fifty years, and the many short expansions that dated amounts make (one month at a time).

#include "Model/Scheduling/Scheduler.h"

#include <benchmark/benchmark.h>

#include <random>

namespace tallyfern {
namespace {

std::vector<Schedule> mixedSchedules(std::size_t count) {
    const std::vector<Schedule> presets = {
        Schedule::monthlyOnLastStandardWeekday(),
        Schedule::monthlyOnFirstStandardWeekday(),
        Schedule::monthlyMidMonth(),
        Schedule::quarterlyOnLastStandardWeekday(),
        Schedule::quarterlyMidMonth(),
        Schedule::quarterlyFebOnFirstWeekday(),
        Schedule::yearlyFirstWeekday(),
        Schedule::yearlyMidYear(),
    };
    const char* const texts[] = {
        "FREQ=DAILY",
        "FREQ=WEEKLY",
        "FREQ=WEEKLY;INTERVAL=2",
        "FREQ=WEEKLY;BYDAY=MO,WE,FR",
        "FREQ=MONTHLY",
        "FREQ=MONTHLY;BYMONTHDAY=1,15",
        "FREQ=MONTHLY;BYMONTHDAY=-1",
        "FREQ=MONTHLY;BYDAY=2TU",
        "FREQ=MONTHLY;INTERVAL=3;BYDAY=-1FR",
        "FREQ=YEARLY",
        "FREQ=YEARLY;BYMONTH=4;BYMONTHDAY=15",
        "FREQ=YEARLY;BYYEARDAY=100,-1",
        "FREQ=MONTHLY;COUNT=120;EXDATE=20250115,20260115",
        "FREQ=DAILY;BYDAY=MO,TU,WE,TH,FR;UNTIL=20400101",
    };
    std::mt19937 random(42);
    std::vector<Schedule> schedules;
    schedules.reserve(count);
    while (schedules.size() < count) {
        if (random() % 3 == 0) {
            schedules.push_back(presets[random() % presets.size()]);
        } else {
            schedules.push_back(*Schedule::fromRRule(texts[random() % std::size(texts)]));
        }
        if (random() % 5 == 0) {
            schedules.push_back(
                Schedule::yearlyOnDate(static_cast<std::int64_t>(random() % 12 + 1),
                                       static_cast<std::int64_t>(random() % 28 + 1)));
        }
    }
    schedules.resize(count);
    return schedules;
}

void BM_ExpandMixedSchedulesOverFiftyYears(benchmark::State& state) {
    const std::vector<Schedule> schedules = mixedSchedules(1000);
    const Day begin(2024, 1, 1);
    const Day end(2073, 12, 31);
    std::int64_t occurrences = 0;
    for (auto _ : state) {
        for (const Schedule& schedule : schedules) {
            auto iterator = Scheduler(schedule, begin, begin).occurrences().makeIterator();
            while (const auto day = iterator.next()) {
                if (*day > end) {
                    break;
                }
                benchmark::DoNotOptimize(*day);
                ++occurrences;
            }
        }
    }
    state.counters["occurrences"] =
        benchmark::Counter(static_cast<double>(occurrences), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ExpandMixedSchedulesOverFiftyYears)->Unit(benchmark::kMillisecond);

void BM_ExpandOneMonthAtATime(benchmark::State& state) {
    const std::vector<Schedule> schedules = mixedSchedules(1000);
    const Day anchor(2020, 3, 17);
    for (auto _ : state) {
        for (std::int64_t month = 0; month < 12; ++month) {
            const Day first = Day(2030, 1, 1).addingMonths(month);
            const Day last = first.monthEnd();
            for (const Schedule& schedule : schedules) {
                auto iterator = Scheduler(schedule, anchor, first).occurrences().makeIterator();
                while (const auto day = iterator.next()) {
                    if (*day > last) {
                        break;
                    }
                    benchmark::DoNotOptimize(*day);
                }
            }
        }
    }
}
BENCHMARK(BM_ExpandOneMonthAtATime)->Unit(benchmark::kMillisecond);

void BM_ReadRuleTexts(benchmark::State& state) {
    std::vector<std::string> texts;
    for (const Schedule& schedule : mixedSchedules(1000)) {
        texts.push_back(schedule.rruleString());
    }
    for (auto _ : state) {
        for (const std::string& text : texts) {
            benchmark::DoNotOptimize(Schedule::fromRRule(text));
        }
    }
}
BENCHMARK(BM_ReadRuleTexts)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace tallyfern
