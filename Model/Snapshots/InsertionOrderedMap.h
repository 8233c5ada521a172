#pragma once

// A hash map that remembers the order in which its keys were first inserted: iteration, and
// removeFirst(), go oldest first. Replacing the value of a present key keeps its place, and a
// lookup changes nothing, so a reader can never reorder it. The snapshot provider keeps its
// bounded first-in-first-out cache of query results in one.
//
// Lookups may go by a precomputed hash and a predicate, so a caller can look up a key it would
// have to allocate to build (a type-erased query) without building it. The hash given with a
// predicate must be the one `Hash` gives for the matching keys.
//
// Not thread-safe: one owner, one thread.

#include <cstddef>
#include <functional>
#include <list>
#include <unordered_map>
#include <utility>

namespace tallyfern {

template <class Key, class Value, class Hash = std::hash<Key>> class InsertionOrderedMap {
public:
    using Entry = std::pair<const Key, Value>;
    using const_iterator = typename std::list<Entry>::const_iterator;

    [[nodiscard]] std::size_t size() const { return m_entries.size(); }
    [[nodiscard]] bool empty() const { return m_entries.empty(); }
    [[nodiscard]] const_iterator begin() const { return m_entries.begin(); }
    [[nodiscard]] const_iterator end() const { return m_entries.end(); }

    // The value of the first key with the hash that `matches`; none when there is no such key.
    template <class Matches>
    [[nodiscard]] const Value* find(std::size_t hash, Matches&& matches) const {
        const auto [first, last] = m_index.equal_range(hash);
        for (auto slot = first; slot != last; ++slot) {
            if (matches(slot->second->first)) {
                return &slot->second->second;
            }
        }
        return nullptr;
    }
    [[nodiscard]] const Value* find(const Key& key) const {
        return find(Hash{}(key), [&](const Key& stored) { return stored == key; });
    }

    // A new key goes at the end; a present key gets the value and keeps its place.
    void insertOrAssign(Key key, Value value) {
        const std::size_t hash = Hash{}(key);
        const auto [first, last] = m_index.equal_range(hash);
        for (auto slot = first; slot != last; ++slot) {
            if (slot->second->first == key) {
                slot->second->second = std::move(value);
                return;
            }
        }
        m_entries.emplace_back(std::move(key), std::move(value));
        m_index.emplace(hash, std::prev(m_entries.end()));
    }

    // Removes the entry inserted longest ago; nothing when empty.
    void removeFirst() {
        if (m_entries.empty()) {
            return;
        }
        const auto oldest = m_entries.begin();
        const auto [first, last] = m_index.equal_range(Hash{}(oldest->first));
        for (auto slot = first; slot != last; ++slot) {
            if (slot->second == oldest) {
                m_index.erase(slot);
                break;
            }
        }
        m_entries.erase(oldest);
    }

    // Empties the map; the index keeps its buckets for the entries to come.
    void clear() {
        m_index.clear();
        m_entries.clear();
    }

private:
    std::list<Entry> m_entries;
    std::unordered_multimap<std::size_t, typename std::list<Entry>::iterator> m_index;
};

} // namespace tallyfern
