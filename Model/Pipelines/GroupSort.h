#pragma once

// The order of a query's groups: by their keys, by their aggregated values, or by an explicit list
// of key texts. (The explicit case is `explicitOrder` here; `explicit` is a C++ keyword.)
//
// Equality and hashing: the case and, for an explicit order, the list in order.

#include "Platform/Hashing.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tallyfern {

class GroupSort {
public:
    enum class Case : std::uint8_t { key, value, explicitOrder };

    [[nodiscard]] static GroupSort key() { return GroupSort(Case::key, {}); }
    [[nodiscard]] static GroupSort value() { return GroupSort(Case::value, {}); }
    [[nodiscard]] static GroupSort explicitOrder(std::vector<std::string> keys) {
        return GroupSort(Case::explicitOrder, std::move(keys));
    }

    [[nodiscard]] Case sortCase() const { return m_case; }
    [[nodiscard]] bool isValue() const { return m_case == Case::value; }
    // The listed key texts of an explicit order; empty for the other cases.
    [[nodiscard]] const std::vector<std::string>& explicitKeys() const { return m_keys; }

    friend bool operator==(const GroupSort&, const GroupSort&) = default;

private:
    GroupSort(Case sortCase, std::vector<std::string> keys)
        : m_case(sortCase), m_keys(std::move(keys)) {}

    Case m_case;
    std::vector<std::string> m_keys;
};

} // namespace tallyfern

template <> struct std::hash<tallyfern::GroupSort> {
    std::size_t operator()(const tallyfern::GroupSort& sort) const noexcept {
        std::size_t seed = static_cast<std::size_t>(sort.sortCase());
        if (sort.sortCase() == tallyfern::GroupSort::Case::explicitOrder) {
            tallyfern::hashCombine(seed, sort.explicitKeys().size());
            for (const auto& key : sort.explicitKeys()) {
                tallyfern::hashCombine(seed, std::hash<std::string>{}(key));
            }
        }
        return seed;
    }
};
