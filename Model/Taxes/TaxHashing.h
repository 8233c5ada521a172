#pragma once

// Hash combining for the tax records, whose hashes must agree with their member-wise equality.

#include "Platform/Hashing.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace tallyfern::tax_hashing {

inline void combine(std::size_t& seed, std::size_t value) { hashCombine(seed, value); }

template <class T> void add(std::size_t& seed, const T& value);
template <class T> void add(std::size_t& seed, const std::optional<T>& value);
template <class T> void add(std::size_t& seed, const std::vector<T>& values);

template <class T> void add(std::size_t& seed, const T& value) {
    combine(seed, std::hash<T>{}(value));
}

// A presence marker, then the content.
template <class T> void add(std::size_t& seed, const std::optional<T>& value) {
    combine(seed, value ? 1 : 0);
    if (value) {
        add(seed, *value);
    }
}

template <class T> void add(std::size_t& seed, const std::vector<T>& values) {
    combine(seed, values.size());
    for (const auto& value : values) {
        add(seed, value);
    }
}

} // namespace tallyfern::tax_hashing
