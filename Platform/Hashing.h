#pragma once

// Combining the hashes of a record's fields into one, for the std::hash specialisations.
//
// Policies: fields are fed in a fixed order; an optional feeds a presence mark before its value
// and a list its length before its elements, so that neighbouring fields cannot run together.
// Doubles hash so that 0.0 and -0.0 (which compare equal) hash alike. Hashes are for in-memory
// tables only and are never stored.

#include "Platform/Instant.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace tallyfern {

// Mixes one more hash into a seed (64-bit golden-ratio mixing, as boost's hash_combine does).
inline void hashCombine(std::size_t& seed, std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

// hashValues(a, b, c): the std::hash of each value, combined in order.
template <class... Ts> std::size_t hashValues(const Ts&... values) {
    std::size_t seed = 0;
    (hashCombine(seed, std::hash<Ts>{}(values)), ...);
    return seed;
}

// HashBuilder().add(a).add(b).value(): the fields of a record in order, with optionals and lists
// marked as above.
class HashBuilder {
public:
    HashBuilder& addRaw(std::size_t hash) {
        hashCombine(m_seed, hash);
        return *this;
    }

    template <class T> HashBuilder& add(const T& value) { return addRaw(std::hash<T>{}(value)); }

    HashBuilder& add(double value) { return addRaw(std::hash<double>{}(value == 0 ? 0.0 : value)); }

    HashBuilder& add(Instant value) { return add(value.secondsSinceReferenceDate); }

    template <class T> HashBuilder& add(const std::optional<T>& value) {
        addRaw(value ? 1 : 0);
        if (value) {
            add(*value);
        }
        return *this;
    }

    template <class T> HashBuilder& add(const std::vector<T>& values) {
        addRaw(values.size());
        for (const auto& value : values) {
            add(value);
        }
        return *this;
    }

    template <class T> HashBuilder& add(const std::set<T>& values) {
        addRaw(values.size());
        for (const auto& value : values) {
            add(value);
        }
        return *this;
    }

    [[nodiscard]] std::size_t value() const { return m_seed; }

private:
    std::size_t m_seed = 0;
};

} // namespace tallyfern
