#pragma once

// The order of groups (buckets, allocations, the groups of a series day) under a GroupSort.
//
// - Elements with an empty keys list go last, in input order, whatever the sort and direction.
// - key: by keys in the standard text order (TextOrder.h), a prefix first; descending reverses.
// - value: elements with a value before those without, in both directions; values ascending, or
//   descending with the flag; equal or absent values by keys ascending, never reversed.
// - explicit: by the least position of any of the element's keys in the list (first occurrence
//   counts), unlisted elements after all listed ones; equal ranks by keys ascending; the flag has
//   no effect.
// The sort is stable: elements with identical keys keep their input order. A value that is not a
// number sorts as absent.

#include "Model/Pipelines/GroupSort.h"
#include "Model/Pipelines/TextOrder.h"
#include "Platform/Decimal.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace tallyfern {

struct SortingPolicy {
    SortingPolicy() = delete;

    // KeysOf: element -> const std::vector<std::string>&; ValueOf: element ->
    // std::optional<Decimal>.
    template <class T, class KeysOf, class ValueOf>
    [[nodiscard]] static std::vector<T> sorted(std::vector<T> elements, const GroupSort& sort,
                                               bool descending, KeysOf keysOf, ValueOf valueOf);
};

namespace sorting_detail {

// Rank of each listed key: its first position in the explicit list.
std::unordered_map<std::string, std::size_t> explicitRanks(const std::vector<std::string>& list);
std::size_t explicitRank(const std::unordered_map<std::string, std::size_t>& ranks,
                         const std::vector<std::string>& keys);

// -1, 0 or 1 comparing two numbers (never NaN here).
int compareValues(const Decimal& a, const Decimal& b);

} // namespace sorting_detail

template <class T, class KeysOf, class ValueOf>
std::vector<T> SortingPolicy::sorted(std::vector<T> elements, const GroupSort& sort,
                                     bool descending, KeysOf keysOf, ValueOf valueOf) {
    // Keys and values are read once per element; the comparison works on these entries.
    struct Entry {
        std::size_t offset;
        std::optional<Decimal> value;
        std::size_t rank;
    };
    std::vector<Entry> keyed;
    std::vector<std::size_t> keyless;
    const auto ranks = sort.sortCase() == GroupSort::Case::explicitOrder
                           ? sorting_detail::explicitRanks(sort.explicitKeys())
                           : std::unordered_map<std::string, std::size_t>{};
    for (std::size_t offset = 0; offset < elements.size(); ++offset) {
        const std::vector<std::string>& keys = keysOf(elements[offset]);
        if (keys.empty()) {
            keyless.push_back(offset);
            continue;
        }
        Entry entry{offset, std::nullopt, 0};
        if (sort.sortCase() == GroupSort::Case::value) {
            entry.value = valueOf(elements[offset]);
            if (entry.value && entry.value->isNaN()) {
                // Not a number has no place among values; it sorts with the absent ones, which
                // also keeps the comparison a strict weak order.
                entry.value.reset();
            }
        } else if (sort.sortCase() == GroupSort::Case::explicitOrder) {
            entry.rank = sorting_detail::explicitRank(ranks, keys);
        }
        keyed.push_back(std::move(entry));
    }

    const auto keysBefore = [&](const Entry& a, const Entry& b) {
        return keysLess(keysOf(elements[a.offset]), keysOf(elements[b.offset]));
    };
    const auto before = [&](const Entry& a, const Entry& b) {
        switch (sort.sortCase()) {
        case GroupSort::Case::key:
            return descending ? keysBefore(b, a) : keysBefore(a, b);
        case GroupSort::Case::value: {
            if (a.value.has_value() != b.value.has_value()) {
                return a.value.has_value();
            }
            if (a.value) {
                const int order = sorting_detail::compareValues(*a.value, *b.value);
                if (order != 0) {
                    return descending ? order > 0 : order < 0;
                }
            }
            return keysBefore(a, b);
        }
        case GroupSort::Case::explicitOrder:
            if (a.rank != b.rank) {
                return a.rank < b.rank;
            }
            return keysBefore(a, b);
        }
        return false;
    };
    std::stable_sort(keyed.begin(), keyed.end(), before);

    std::vector<T> result;
    result.reserve(elements.size());
    for (const Entry& entry : keyed) {
        result.push_back(std::move(elements[entry.offset]));
    }
    for (const std::size_t offset : keyless) {
        result.push_back(std::move(elements[offset]));
    }
    return result;
}

} // namespace tallyfern
