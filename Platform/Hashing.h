#pragma once

// Combining hashes of a record's fields, in field order.

#include <cstddef>
#include <functional>

namespace tallyfern {

inline void hashCombine(std::size_t& seed, std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

// hashValues(a, b, c): the std::hash of each value, combined in order.
template <class... Ts> std::size_t hashValues(const Ts&... values) {
    std::size_t seed = 0;
    (hashCombine(seed, std::hash<Ts>{}(values)), ...);
    return seed;
}

} // namespace tallyfern
