#pragma once

// Candidates of a daily rule: every interval-th day counted from the reference day (in both
// directions), kept when its month, day number and weekday pass the rule's lists. Negative
// month days never match; ordinals of weekday items are ignored.

#include "Model/Scheduling/Day.h"
#include "Model/Scheduling/ScheduleRules.h"

#include <memory>
#include <optional>

namespace tallyfern {

class Scheduler;

class DailyScheduleCalc {
public:
    explicit DailyScheduleCalc(const Scheduler& scheduler);

    [[nodiscard]] std::optional<Day> next(const Day& after);
    [[nodiscard]] std::optional<std::int64_t> nextSerial(std::int64_t after);
    [[nodiscard]] bool matches(std::int64_t serial) const;

private:
    std::shared_ptr<const ScheduleRules> m_rules;
    std::int64_t m_reference;
};

} // namespace tallyfern
