// Arbitrary bytes as a stored recurrence rule and as a stored day: no crash, no hang, every rule
// read back from its own text is the same rule, and expanding any rule yields increasing days.

#include "Model/Scheduling/Scheduler.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

void check(bool condition, const char* what, std::string_view input) {
    if (!condition) {
        std::fprintf(stderr, "%s for input \"%.*s\"\n", what, static_cast<int>(input.size()),
                     input.data());
        std::abort();
    }
}

void expand(const tallyfern::Schedule& schedule, const tallyfern::Day& reference,
            std::string_view input) {
    const tallyfern::Scheduler scheduler(schedule, reference, reference.addingDays(3));
    auto occurrences = scheduler.occurrences().makeIterator();
    std::optional<tallyfern::Day> previous;
    for (int taken = 0; taken < 30; ++taken) {
        const auto day = occurrences.next();
        if (!day) {
            break;
        }
        check(!previous || *previous < *day, "occurrences not increasing", input);
        previous = day;
    }
    auto periods = scheduler.periods().makeIterator();
    for (int taken = 0; taken < 3; ++taken) {
        const auto period = periods.next();
        if (!period) {
            break;
        }
        check(period->begin() <= period->end(), "reversed period", input);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    if (const auto day = tallyfern::Day::parse(input)) {
        check(tallyfern::Day::parse(day->description()) == day, "day text not read back", input);
    }

    const auto schedule = tallyfern::Schedule::fromRRule(input);
    if (!schedule) {
        return 0;
    }
    const std::string text = schedule->rruleString();
    if (schedule->frequency != tallyfern::Schedule::Frequency::none) {
        check(tallyfern::Schedule::fromRRule(text) == schedule, "rule text not read back", input);
    }
    (void)schedule->occurrencesPerYear();
    (void)schedule->isReliablyCountable();
    expand(*schedule, tallyfern::Day(2024, 2, 29), input);
    expand(*schedule, tallyfern::Day(9999, 12, 31), input);
    return 0;
}
