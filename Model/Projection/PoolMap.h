#pragma once

// The pools of one period (`Projector::Result::pools`): a dictionary from pool key to pool, kept
// as a short list of slots in the order the keys were first put.
//
// A projector run puts the same keys in the same order into every period, so a pool sits in the
// same slot across the whole horizon; the run and the projection pass follow a pool by its slot
// and never search. Lookups by key check the slot hint first and otherwise scan; a period holds
// a handful of pools (the tax-status pools, one per transfer item, one per grown holding).
// Equality is that of dictionaries: the same keys, equal pools, in any slot order.

#include "Model/Projection/PoolKey.h"
#include "Model/Projection/ProjectorPool.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace tallyfern {

class PoolMap {
public:
    struct Slot {
        PoolKey key;
        ProjectorPool pool;
    };

    PoolMap() = default;

    [[nodiscard]] bool empty() const { return m_slots.empty(); }
    [[nodiscard]] std::size_t size() const { return m_slots.size(); }
    [[nodiscard]] bool contains(const PoolKey& key) const { return slotOf(key).has_value(); }

    // The pool under the key; nothing when the period has none.
    [[nodiscard]] const ProjectorPool* find(const PoolKey& key) const;
    [[nodiscard]] ProjectorPool* find(const PoolKey& key);
    // The same, looking first in slot `hint`.
    [[nodiscard]] const ProjectorPool* find(const PoolKey& key, std::size_t hint) const;
    [[nodiscard]] ProjectorPool* find(const PoolKey& key, std::size_t hint);
    [[nodiscard]] std::optional<std::size_t> slotOf(const PoolKey& key) const;
    [[nodiscard]] std::optional<std::size_t> slotOf(const PoolKey& key, std::size_t hint) const {
        if (hint < m_slots.size() && m_slots[hint].key == key) {
            return hint;
        }
        return slotOf(key);
    }

    // Puts the pool under the key, replacing the pool already there (in its slot); returns it.
    ProjectorPool& put(const PoolKey& key, ProjectorPool pool);
    // Appends the pool without searching: for callers that know the key is not there yet.
    ProjectorPool& putNew(const PoolKey& key, ProjectorPool pool);
    // Whether some pool sits under a key of that kind.
    [[nodiscard]] bool holdsKind(PoolKey::Kind kind) const;
    void reserve(std::size_t count) { m_slots.reserve(count); }

    [[nodiscard]] const Slot& slot(std::size_t index) const { return m_slots[index]; }
    [[nodiscard]] Slot& slot(std::size_t index) { return m_slots[index]; }
    [[nodiscard]] std::vector<Slot>::const_iterator begin() const { return m_slots.begin(); }
    [[nodiscard]] std::vector<Slot>::const_iterator end() const { return m_slots.end(); }
    [[nodiscard]] std::vector<Slot>::iterator begin() { return m_slots.begin(); }
    [[nodiscard]] std::vector<Slot>::iterator end() { return m_slots.end(); }

    friend bool operator==(const PoolMap& a, const PoolMap& b);

private:
    std::vector<Slot> m_slots;
};

} // namespace tallyfern
