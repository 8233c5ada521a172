#pragma once

// An inclusive range of calendar days, walked one day at a time: the span over which payments
// are expanded, a period of a schedule, any range the interface asks about.
//
// A range whose `end` lies before its `begin` holds no day: it can come from a stored query or
// a caller's arithmetic, and every use of it (walking, counting, containing) answers "nothing"
// rather than stopping the program. Plain value, no stored form.

#include "Model/Scheduling/Day.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <iterator>
#include <optional>
#include <vector>

namespace tallyfern {

class DaysIterator;

class Days {
public:
    Days(Day begin, Day end) : m_begin(begin), m_end(end) {}

    [[nodiscard]] const Day& begin() const { return m_begin; }
    [[nodiscard]] const Day& end() const { return m_end; }

    [[nodiscard]] bool contains(const Day& day) const { return m_begin <= day && day <= m_end; }
    [[nodiscard]] bool isEmpty() const { return m_end < m_begin; }
    [[nodiscard]] std::int64_t numberOfDays() const {
        return isEmpty() ? 0 : m_begin.daysTowards(m_end) + 1;
    }
    [[nodiscard]] bool isSingleDay() const { return m_begin == m_end; }

    [[nodiscard]] DaysIterator makeIterator() const;
    // Every day of the range, in order.
    [[nodiscard]] std::vector<Day> allDays() const;

    // For range-based loops: `for (const Day day : range.eachDay())`.
    class EachDay {
    public:
        class Iterator {
        public:
            using value_type = Day;
            using difference_type = std::ptrdiff_t;
            Iterator() = default;
            explicit Iterator(std::int64_t serial) : m_serial(serial) {}
            Day operator*() const { return Day::fromSerial(m_serial); }
            Iterator& operator++() {
                ++m_serial;
                return *this;
            }
            Iterator operator++(int) {
                Iterator copy = *this;
                ++m_serial;
                return copy;
            }
            friend bool operator==(const Iterator&, const Iterator&) = default;

        private:
            std::int64_t m_serial = 0;
        };
        explicit EachDay(const Days& range)
            : m_first(range.begin().serial()), m_last(std::max(range.end().serial(), m_first - 1)) {
        }
        [[nodiscard]] Iterator begin() const { return Iterator(m_first); }
        [[nodiscard]] Iterator end() const { return Iterator(m_last + 1); }

    private:
        std::int64_t m_first;
        std::int64_t m_last;
    };
    [[nodiscard]] EachDay eachDay() const { return EachDay(*this); }

    friend bool operator==(const Days&, const Days&) = default;

private:
    Day m_begin;
    Day m_end;
};

// One walk over a range: returns begin, then each following day, then nothing (and keeps
// returning nothing).
class DaysIterator {
public:
    explicit DaysIterator(const Days& range)
        : m_begin(range.begin().serial()), m_end(range.end().serial()) {}

    std::optional<Day> next() {
        m_prev = m_prev ? std::min(*m_prev + 1, m_end + 1) : m_begin;
        if (*m_prev > m_end) {
            return std::nullopt;
        }
        return Day::fromSerial(*m_prev);
    }

private:
    std::int64_t m_begin;
    std::optional<std::int64_t> m_prev; // the day returned last, as a serial
    std::int64_t m_end;
};

inline DaysIterator Days::makeIterator() const {
    return DaysIterator(*this);
}

std::ostream& operator<<(std::ostream& out, const Days& days);

} // namespace tallyfern

template <> struct std::hash<tallyfern::Days> {
    std::size_t operator()(const tallyfern::Days& value) const noexcept {
        const std::hash<tallyfern::Day> hashDay;
        const std::size_t seed = hashDay(value.begin());
        return seed ^ (hashDay(value.end()) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
    }
};
