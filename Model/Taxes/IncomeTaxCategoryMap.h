#pragma once

// A map keyed by income category: a fixed array with a presence mask, so an absent category and a
// category holding zero stay different. Iteration visits the present entries in category order.
// Equality: the same categories present, and equal values under each.

#include "Model/Taxes/IncomeTaxCategory.h"

#include <array>
#include <bitset>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <utility>

namespace tallyfern {

template <class T> class IncomeTaxCategoryMap {
public:
    using Entry = std::pair<IncomeTaxCategory, const T&>;

    IncomeTaxCategoryMap() = default;
    IncomeTaxCategoryMap(std::initializer_list<std::pair<IncomeTaxCategory, T>> entries) {
        for (const auto& [category, value] : entries) {
            set(category, value);
        }
    }

    [[nodiscard]] bool contains(IncomeTaxCategory category) const {
        return m_present.test(indexOf(category));
    }
    // Nothing when the category is absent.
    [[nodiscard]] const T* find(IncomeTaxCategory category) const {
        return contains(category) ? &m_values[indexOf(category)] : nullptr;
    }
    // The value, or `fallback` when the category is absent.
    [[nodiscard]] T valueOr(IncomeTaxCategory category, const T& fallback) const {
        const T* value = find(category);
        return value ? *value : fallback;
    }
    [[nodiscard]] std::size_t size() const { return m_present.count(); }
    [[nodiscard]] bool empty() const { return m_present.none(); }

    // Inserts or replaces.
    void set(IncomeTaxCategory category, T value) {
        m_values[indexOf(category)] = std::move(value);
        m_present.set(indexOf(category));
    }
    // The value under the category, made present (default value) when it was absent.
    T& operator[](IncomeTaxCategory category) {
        if (!contains(category)) {
            set(category, T{});
        }
        return m_values[indexOf(category)];
    }
    void erase(IncomeTaxCategory category) {
        m_values[indexOf(category)] = T{};
        m_present.reset(indexOf(category));
    }

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Entry;
        using difference_type = std::ptrdiff_t;

        const_iterator() = default;
        const_iterator(const IncomeTaxCategoryMap* map, std::size_t index)
            : m_map(map), m_index(index) {
            skipAbsent();
        }
        Entry operator*() const {
            return {static_cast<IncomeTaxCategory>(m_index), m_map->m_values[m_index]};
        }
        const_iterator& operator++() {
            ++m_index;
            skipAbsent();
            return *this;
        }
        const_iterator operator++(int) {
            auto previous = *this;
            ++*this;
            return previous;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) {
            return a.m_index == b.m_index;
        }

    private:
        void skipAbsent() {
            while (m_index < kIncomeTaxCategoryCount && !m_map->m_present.test(m_index)) {
                ++m_index;
            }
        }
        const IncomeTaxCategoryMap* m_map = nullptr;
        std::size_t m_index = kIncomeTaxCategoryCount;
    };

    [[nodiscard]] const_iterator begin() const { return const_iterator(this, 0); }
    [[nodiscard]] const_iterator end() const {
        return const_iterator(this, kIncomeTaxCategoryCount);
    }

    friend bool operator==(const IncomeTaxCategoryMap& a, const IncomeTaxCategoryMap& b) {
        if (a.m_present != b.m_present) {
            return false;
        }
        for (std::size_t index = 0; index < kIncomeTaxCategoryCount; ++index) {
            if (a.m_present.test(index) && !(a.m_values[index] == b.m_values[index])) {
                return false;
            }
        }
        return true;
    }

private:
    std::array<T, kIncomeTaxCategoryCount> m_values{};
    std::bitset<kIncomeTaxCategoryCount> m_present;
};

} // namespace tallyfern
