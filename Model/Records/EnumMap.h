#pragma once

// A map keyed by a small enumeration whose cases are 0..Count-1: a fixed array with a presence
// mask, so an absent key and a key holding zero stay different. Iteration visits the present
// entries in the enumeration's declaration order. Equality: the same keys present, and equal
// values under each.

#include <array>
#include <bitset>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <utility>

namespace tallyfern {

template <class Enum, std::size_t Count, class T> class EnumMap {
public:
    using Entry = std::pair<Enum, const T&>;

    EnumMap() = default;
    EnumMap(std::initializer_list<std::pair<Enum, T>> entries) {
        for (const auto& [key, value] : entries) {
            set(key, value);
        }
    }

    [[nodiscard]] bool contains(Enum key) const { return m_present.test(index(key)); }
    // Nothing when the key is absent.
    [[nodiscard]] const T* find(Enum key) const {
        return contains(key) ? &m_values[index(key)] : nullptr;
    }
    // The value, or `fallback` when the key is absent.
    [[nodiscard]] T valueOr(Enum key, const T& fallback) const {
        const T* value = find(key);
        return value ? *value : fallback;
    }
    [[nodiscard]] std::size_t size() const { return m_present.count(); }
    [[nodiscard]] bool empty() const { return m_present.none(); }

    // Inserts or replaces.
    void set(Enum key, T value) {
        m_values[index(key)] = std::move(value);
        m_present.set(index(key));
    }
    // The value under the key, made present with a default value when it was absent.
    T& operator[](Enum key) {
        if (!contains(key)) {
            set(key, T{});
        }
        return m_values[index(key)];
    }
    void erase(Enum key) {
        m_values[index(key)] = T{};
        m_present.reset(index(key));
    }

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Entry;
        using difference_type = std::ptrdiff_t;

        const_iterator() = default;
        const_iterator(const EnumMap* map, std::size_t position) : m_map(map), m_index(position) {
            skipAbsent();
        }
        Entry operator*() const { return {static_cast<Enum>(m_index), m_map->m_values[m_index]}; }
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
            while (m_index < Count && !m_map->m_present.test(m_index)) {
                ++m_index;
            }
        }
        const EnumMap* m_map = nullptr;
        std::size_t m_index = Count;
    };

    [[nodiscard]] const_iterator begin() const { return const_iterator(this, 0); }
    [[nodiscard]] const_iterator end() const { return const_iterator(this, Count); }

    friend bool operator==(const EnumMap& a, const EnumMap& b) {
        if (a.m_present != b.m_present) {
            return false;
        }
        for (std::size_t position = 0; position < Count; ++position) {
            if (a.m_present.test(position) && !(a.m_values[position] == b.m_values[position])) {
                return false;
            }
        }
        return true;
    }

private:
    static constexpr std::size_t index(Enum key) { return static_cast<std::size_t>(key); }

    std::array<T, Count> m_values{};
    std::bitset<Count> m_present;
};

} // namespace tallyfern
