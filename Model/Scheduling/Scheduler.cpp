#include "Model/Scheduling/Scheduler.h"

#include <algorithm>

namespace tallyfern {

Scheduler::Prepared::Prepared(const Schedule& schedule) : schedule(schedule), rules(schedule) {
    excludes.reserve(schedule.excludes.size());
    for (const Day& day : schedule.excludes) {
        excludes.push_back(day.serial());
    }
    std::sort(excludes.begin(), excludes.end());
    excludes.erase(std::unique(excludes.begin(), excludes.end()), excludes.end());
    if (schedule.end && schedule.end->day()) {
        until = schedule.end->day()->serial();
    }
    if (schedule.end) {
        count = schedule.end->count();
    }
}

Scheduler::Scheduler(const Schedule& schedule, const Day& reference, const Day& from)
    : m_prepared(std::make_shared<const Prepared>(schedule)), m_reference(reference), m_from(from) {
}

Scheduler::OccurrenceIterator::Calc
Scheduler::OccurrenceIterator::makeCalc(const Scheduler& scheduler) {
    switch (scheduler.schedule().frequency) {
    case Schedule::Frequency::daily:
        return DailyScheduleCalc(scheduler);
    case Schedule::Frequency::weekly:
        return WeeklyScheduleCalc(scheduler);
    case Schedule::Frequency::monthly:
        return MonthlyScheduleCalc(scheduler);
    case Schedule::Frequency::yearly:
        return YearlyScheduleCalc(scheduler);
    case Schedule::Frequency::none:
        break;
    }
    return Noop{};
}

Scheduler::OccurrenceIterator::OccurrenceIterator(const Scheduler& scheduler)
    : m_prepared(scheduler.m_prepared), m_calc(makeCalc(scheduler)),
      m_from(scheduler.from().serial()), m_infiniteLoopCheck(m_prepared->rules.limit),
      m_done(std::holds_alternative<Noop>(m_calc)) {}

bool Scheduler::OccurrenceIterator::isExcluded(std::int64_t serial) {
    // Candidates only grow, so one pass over the sorted excluded days serves the whole walk.
    const auto& excludes = m_prepared->excludes;
    while (m_nextExclude < excludes.size() && excludes[m_nextExclude] < serial) {
        ++m_nextExclude;
    }
    return m_nextExclude < excludes.size() && excludes[m_nextExclude] == serial;
}

std::optional<Day> Scheduler::OccurrenceIterator::next() {
    if (m_done) {
        return std::nullopt;
    }
    const Prepared& prepared = *m_prepared;
    while (true) {
        if ((!m_forcedNext && prepared.count && m_count >= *prepared.count) ||
            m_loopCount >= m_infiniteLoopCheck || m_previous == Day::maxSerial()) {
            m_done = true;
            return std::nullopt;
        }
        const std::int64_t base = m_previous ? *m_previous + 1 : m_from;
        const auto candidate =
            std::visit([base](auto& calc) { return calc.nextSerial(base); }, m_calc);
        if (!candidate || (!m_forcedNext && prepared.until && *candidate > *prepared.until)) {
            m_done = true;
            return std::nullopt;
        }
        m_previous = candidate;
        ++m_count;
        ++m_loopCount;
        m_done = prepared.until && *candidate == *prepared.until;
        if (!isExcluded(*candidate)) {
            return Day::fromSerial(*candidate);
        }
    }
}

std::optional<Day> Scheduler::OccurrenceIterator::skip(std::int64_t count) {
    for (std::int64_t taken = 0; taken < count; ++taken) {
        if (!next()) {
            return std::nullopt;
        }
    }
    return next();
}

std::optional<Days> Scheduler::PeriodIterator::next() {
    if (m_done) {
        return std::nullopt;
    }
    if (!m_last) {
        m_last = m_occurrences.next();
        if (!m_last) {
            m_done = true;
            return std::nullopt;
        }
    }
    const Day first = *m_last;
    if (const auto following = m_occurrences.next()) {
        m_last = following;
        return Days(first, following->previous());
    }
    // The rule has ended: the last period runs to the day before the candidate that would have
    // come next, found once without regard to COUNT and UNTIL.
    m_done = true;
    m_occurrences.m_done = false;
    m_occurrences.m_forcedNext = true;
    const auto closing = m_occurrences.next();
    m_occurrences.m_done = true;
    m_occurrences.m_forcedNext = false;
    if (!closing) {
        return std::nullopt;
    }
    return Days(first, closing->previous());
}

std::vector<Day> Scheduler::Occurrences::collect() const {
    std::vector<Day> days;
    auto iterator = makeIterator();
    while (const auto day = iterator.next()) {
        days.push_back(*day);
    }
    return days;
}

std::vector<Days> Scheduler::Periods::collect() const {
    std::vector<Days> periods;
    auto iterator = makeIterator();
    while (const auto period = iterator.next()) {
        periods.push_back(*period);
    }
    return periods;
}

} // namespace tallyfern
