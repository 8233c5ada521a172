#pragma once

// Turns a schedule, an anchor (reference) day and a start day into two lazy sequences: the
// occurrence days of the rule in increasing order, and its periods, each from one occurrence to
// the day before the next.
//
// Policies:
// - The per-frequency calculator is chosen once per iteration; COUNT (counting excluded
//   candidates too, as RFC 5545 does), UNTIL (inclusive) and EXDATE are applied here.
// - Every iteration is bounded by the schedule's loop limit: one iterator yields at most
//   `Schedule::occurrenceLimit()` candidates (a hundred years of occurrences by the rule's own
//   estimate), and nothing past the end of the calendar. Rules that never or rarely select a day
//   end their sequence quickly instead of hanging.
// - Nothing is computed ahead and no step allocates: the scheduler prepares the rule once
//   (ScheduleRules) and its iterators share it read-only.
// Schedulers, sequences and iterators are plain values used on one thread at a time; copies of
// an iterator are independent, its calculator's cache included.

#include "Model/Scheduling/DailyScheduleCalc.h"
#include "Model/Scheduling/Day.h"
#include "Model/Scheduling/Days.h"
#include "Model/Scheduling/MonthlyScheduleCalc.h"
#include "Model/Scheduling/Schedule.h"
#include "Model/Scheduling/ScheduleCalc.h"
#include "Model/Scheduling/ScheduleRules.h"
#include "Model/Scheduling/WeeklyScheduleCalc.h"
#include "Model/Scheduling/YearlyScheduleCalc.h"

#include <iterator>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace tallyfern {

class Scheduler {
public:
    Scheduler(const Schedule& schedule, const Day& reference, const Day& from);

    [[nodiscard]] const Schedule& schedule() const { return m_prepared->schedule; }
    [[nodiscard]] const Day& reference() const { return m_reference; }
    [[nodiscard]] const Day& from() const { return m_from; }
    // The rule prepared for stepping, shared with the calculators.
    [[nodiscard]] std::shared_ptr<const ScheduleRules> rules() const {
        return {m_prepared, &m_prepared->rules};
    }

    // The calculator of frequency none: never a candidate.
    struct Noop {
        [[nodiscard]] std::optional<Day> next(const Day&) const { return std::nullopt; }
        [[nodiscard]] std::optional<std::int64_t> nextSerial(std::int64_t) const {
            return std::nullopt;
        }
    };

    class OccurrenceIterator;
    class Occurrences;
    class PeriodIterator;
    class Periods;

    [[nodiscard]] Occurrences occurrences() const;
    [[nodiscard]] Periods periods() const;

private:
    friend class OccurrenceIterator;

    struct Prepared {
        explicit Prepared(const Schedule& schedule);
        Schedule schedule;
        ScheduleRules rules;
        std::vector<std::int64_t> excludes; // serials, ascending, unique
        std::optional<std::int64_t> until;  // serial
        std::optional<std::int64_t> count;
    };

    std::shared_ptr<const Prepared> m_prepared;
    Day m_reference;
    Day m_from;
};

// Input-iterator adaptor for range-based loops over a sequence whose iterator has next().
template <class Source, class Element> class SequenceCursor {
public:
    using value_type = Element;
    using difference_type = std::ptrdiff_t;

    SequenceCursor() = default;
    explicit SequenceCursor(Source source) : m_source(std::move(source)) { ++*this; }

    const Element& operator*() const { return *m_current; }
    SequenceCursor& operator++() {
        m_current = m_source->next();
        return *this;
    }
    void operator++(int) { ++*this; }
    friend bool operator==(const SequenceCursor& cursor, std::default_sentinel_t) {
        return !cursor.m_current.has_value();
    }

private:
    std::optional<Source> m_source;
    std::optional<Element> m_current;
};

class Scheduler::OccurrenceIterator {
public:
    explicit OccurrenceIterator(const Scheduler& scheduler);

    // The next occurrence, or nothing once the rule has ended.
    std::optional<Day> next();
    // Takes `count` occurrences and returns the one after them.
    std::optional<Day> skip(std::int64_t count);

    [[nodiscard]] const Schedule& schedule() const { return m_prepared->schedule; }
    [[nodiscard]] bool isDone() const { return m_done; }

private:
    friend class PeriodIterator;
    using Calc = std::variant<Noop, DailyScheduleCalc, WeeklyScheduleCalc, MonthlyScheduleCalc,
                              YearlyScheduleCalc>;
    static Calc makeCalc(const Scheduler& scheduler);
    [[nodiscard]] bool isExcluded(std::int64_t serial);

    std::shared_ptr<const Prepared> m_prepared;
    Calc m_calc;
    std::int64_t m_from;
    std::optional<std::int64_t> m_previous; // the last candidate produced, excluded or not
    std::int64_t m_count = 0;               // candidates produced, compared with COUNT
    std::int64_t m_loopCount = 0;           // candidates over the iterator's life
    std::int64_t m_infiniteLoopCheck;
    std::size_t m_nextExclude = 0; // first excluded day not yet passed
    bool m_done = false;
    bool m_forcedNext = false; // the next call ignores COUNT and UNTIL
};

class Scheduler::Occurrences {
public:
    explicit Occurrences(Scheduler scheduler) : m_scheduler(std::move(scheduler)) {}
    [[nodiscard]] OccurrenceIterator makeIterator() const {
        return OccurrenceIterator(m_scheduler);
    }
    // Every occurrence; only for rules that end.
    [[nodiscard]] std::vector<Day> collect() const;

    [[nodiscard]] SequenceCursor<OccurrenceIterator, Day> begin() const {
        return SequenceCursor<OccurrenceIterator, Day>(makeIterator());
    }
    [[nodiscard]] std::default_sentinel_t end() const { return {}; }

private:
    Scheduler m_scheduler;
};

class Scheduler::PeriodIterator {
public:
    explicit PeriodIterator(const Scheduler& scheduler) : m_occurrences(scheduler) {}

    // The next period: from an occurrence to the day before the following one; the last period
    // ends on the day before the first candidate after the rule's end.
    std::optional<Days> next();

private:
    OccurrenceIterator m_occurrences;
    std::optional<Day> m_last; // the first day of the next period
    bool m_done = false;
};

class Scheduler::Periods {
public:
    explicit Periods(Scheduler scheduler) : m_scheduler(std::move(scheduler)) {}
    [[nodiscard]] PeriodIterator makeIterator() const { return PeriodIterator(m_scheduler); }
    // Every period; only for rules that end.
    [[nodiscard]] std::vector<Days> collect() const;

    [[nodiscard]] SequenceCursor<PeriodIterator, Days> begin() const {
        return SequenceCursor<PeriodIterator, Days>(makeIterator());
    }
    [[nodiscard]] std::default_sentinel_t end() const { return {}; }

private:
    Scheduler m_scheduler;
};

inline Scheduler::Occurrences Scheduler::occurrences() const {
    return Occurrences(*this);
}
inline Scheduler::Periods Scheduler::periods() const {
    return Periods(*this);
}

} // namespace tallyfern
