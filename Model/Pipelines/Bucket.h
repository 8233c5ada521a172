#pragma once

// A group of rows and a group's share of a total, with the key texts that define the group: one
// text for a grouping by a column, the group's tag ids for a grouping by tags, "nil"
// (BucketKey::kNull) for rows without a value in the grouping column.

#include "Platform/Decimal.h"
#include "Platform/Hashing.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tallyfern {

struct BucketKey {
    BucketKey() = delete;
    // The key text of a row that has no value in the grouping column.
    static constexpr std::string_view kNull = "nil";
};

// No equality: rows are compared by whoever holds them.
template <class Row> struct Bucket {
    std::vector<std::string> keys;
    std::vector<Row> rows;
};

// A group's aggregated value and its share of the total as a fraction (0.25 is a quarter).
struct Allocation {
    std::vector<std::string> keys;
    Decimal value;
    std::int64_t count = 0;
    Decimal percent;

    // Makes the percents sum to exactly 1: the difference 1 − Σ percent, when not zero, goes to
    // the first allocation with the greatest value (a later one takes over only when strictly
    // greater). Nothing happens to an empty list; percents may end below 0 or above 1 when values
    // are negative.
    static void balancePercents(std::vector<Allocation>& allocations);

    friend bool operator==(const Allocation&, const Allocation&) = default;
};

std::ostream& operator<<(std::ostream& out, const Allocation& allocation);

} // namespace tallyfern

template <> struct std::hash<tallyfern::Allocation> {
    std::size_t operator()(const tallyfern::Allocation& allocation) const noexcept {
        std::size_t seed = allocation.keys.size();
        for (const auto& key : allocation.keys) {
            tallyfern::hashCombine(seed, std::hash<std::string>{}(key));
        }
        tallyfern::hashCombine(
            seed, tallyfern::hashValues(allocation.value, allocation.count, allocation.percent));
        return seed;
    }
};
