#pragma once

// The candidate days of one period of a schedule (a week, a month or a year) as a set of offsets
// from the period's first day. A fixed-size bit set: building, narrowing and searching a period
// never allocates, which matters because expansions walk thousands of periods.

#include <array>
#include <bit>
#include <cstdint>
#include <optional>

namespace tallyfern {

class PeriodDays {
public:
    static constexpr int kCapacity = 384; // the longest period is a leap year of 366 days

    void clear() { m_words = {}; }
    void insert(std::int64_t offset) {
        if (offset >= 0 && offset < kCapacity) {
            m_words[static_cast<std::size_t>(offset / 64)] |= std::uint64_t{1} << (offset % 64);
        }
    }
    [[nodiscard]] bool contains(std::int64_t offset) const {
        return offset >= 0 && offset < kCapacity &&
               (m_words[static_cast<std::size_t>(offset / 64)] >> (offset % 64) & 1) != 0;
    }
    [[nodiscard]] bool empty() const {
        for (const std::uint64_t word : m_words) {
            if (word != 0) {
                return false;
            }
        }
        return true;
    }
    [[nodiscard]] int count() const {
        int total = 0;
        for (const std::uint64_t word : m_words) {
            total += std::popcount(word);
        }
        return total;
    }

    // The smallest offset in the set that is at least `offset`.
    [[nodiscard]] std::optional<int> firstAtOrAfter(std::int64_t offset) const {
        if (offset >= kCapacity) {
            return std::nullopt;
        }
        const std::int64_t from = offset < 0 ? 0 : offset;
        auto index = static_cast<std::size_t>(from / 64);
        std::uint64_t word = m_words[index] & (~std::uint64_t{0} << (from % 64));
        while (true) {
            if (word != 0) {
                return static_cast<int>(index * 64) + std::countr_zero(word);
            }
            if (++index == m_words.size()) {
                return std::nullopt;
            }
            word = m_words[index];
        }
    }

    // The n-th offset counted from the start (n ≥ 1) or from the end (n ≤ −1; −1 is the last).
    [[nodiscard]] std::optional<int> nth(std::int64_t n) const {
        const int size = count();
        if (n < 0) {
            n += size + 1;
        }
        if (n < 1 || n > size) {
            return std::nullopt;
        }
        std::int64_t remaining = n;
        for (std::size_t index = 0; index < m_words.size(); ++index) {
            std::uint64_t word = m_words[index];
            const int inWord = std::popcount(word);
            if (remaining > inWord) {
                remaining -= inWord;
                continue;
            }
            while (--remaining > 0) {
                word &= word - 1;
            }
            return static_cast<int>(index * 64) + std::countr_zero(word);
        }
        return std::nullopt;
    }

    PeriodDays& operator&=(const PeriodDays& other) {
        for (std::size_t index = 0; index < m_words.size(); ++index) {
            m_words[index] &= other.m_words[index];
        }
        return *this;
    }
    PeriodDays& operator|=(const PeriodDays& other) {
        for (std::size_t index = 0; index < m_words.size(); ++index) {
            m_words[index] |= other.m_words[index];
        }
        return *this;
    }

    friend bool operator==(const PeriodDays&, const PeriodDays&) = default;

private:
    std::array<std::uint64_t, kCapacity / 64> m_words{};
};

} // namespace tallyfern
