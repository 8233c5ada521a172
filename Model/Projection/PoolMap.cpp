#include "Model/Projection/PoolMap.h"

#include <algorithm>
#include <cassert>

namespace tallyfern {

std::optional<std::size_t> PoolMap::slotOf(const PoolKey& key) const {
    for (std::size_t index = 0; index < m_slots.size(); ++index) {
        if (m_slots[index].key == key) {
            return index;
        }
    }
    return std::nullopt;
}

const ProjectorPool* PoolMap::find(const PoolKey& key) const {
    const auto index = slotOf(key);
    return index ? &m_slots[*index].pool : nullptr;
}

ProjectorPool* PoolMap::find(const PoolKey& key) {
    const auto index = slotOf(key);
    return index ? &m_slots[*index].pool : nullptr;
}

const ProjectorPool* PoolMap::find(const PoolKey& key, std::size_t hint) const {
    const auto index = slotOf(key, hint);
    return index ? &m_slots[*index].pool : nullptr;
}

ProjectorPool* PoolMap::find(const PoolKey& key, std::size_t hint) {
    const auto index = slotOf(key, hint);
    return index ? &m_slots[*index].pool : nullptr;
}

ProjectorPool& PoolMap::put(const PoolKey& key, ProjectorPool pool) {
    if (ProjectorPool* existing = find(key)) {
        *existing = std::move(pool);
        return *existing;
    }
    m_slots.push_back(Slot{key, std::move(pool)});
    return m_slots.back().pool;
}

ProjectorPool& PoolMap::putNew(const PoolKey& key, ProjectorPool pool) {
    assert(!contains(key));
    m_slots.push_back(Slot{key, std::move(pool)});
    return m_slots.back().pool;
}

bool PoolMap::holdsKind(PoolKey::Kind kind) const {
    return std::any_of(m_slots.begin(), m_slots.end(),
                       [kind](const Slot& slot) { return slot.key.kind() == kind; });
}

bool operator==(const PoolMap& a, const PoolMap& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t index = 0; index < a.size(); ++index) {
        const auto& slot = a.slot(index);
        const ProjectorPool* other = b.find(slot.key, index);
        if (other == nullptr || !(*other == slot.pool)) {
            return false;
        }
    }
    return true;
}

} // namespace tallyfern
