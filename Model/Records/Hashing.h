#pragma once

// Builds one hash from the fields of a record, for the std::hash specialisations of the records.
//
// Policies: fields are fed in a fixed order; an optional feeds a presence mark before its value
// and a list its length before its elements, so that neighbouring fields cannot run together.
// Doubles hash so that 0.0 and -0.0 (which compare equal) hash alike. Hashes are for in-memory
// tables only and are never stored.

#include "Platform/Instant.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tallyfern {

class HashBuilder {
public:
    HashBuilder& addRaw(std::size_t hash) {
        // 64-bit golden-ratio mixing, as in boost::hash_combine.
        m_seed ^= hash + 0x9e3779b97f4a7c15ULL + (m_seed << 6) + (m_seed >> 2);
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
