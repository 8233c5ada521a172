#pragma once

// A set of candidate ids that remembers the order in which ids were first inserted. The review
// walks such sets where the order shows (the chips of a selection, which merchant survives a merge
// of equal totals), so every walk is deterministic. Inserting an id that is already present keeps
// its first place; erasing keeps the others in order.

#include "Model/Taxes/Uuid.h"

#include <algorithm>
#include <initializer_list>
#include <unordered_set>
#include <vector>

namespace tallyfern {

class ReviewIdSet {
public:
    ReviewIdSet() = default;
    ReviewIdSet(std::initializer_list<Uuid> ids) {
        for (const auto& id : ids) {
            insert(id);
        }
    }
    explicit ReviewIdSet(const std::vector<Uuid>& ids) {
        for (const auto& id : ids) {
            insert(id);
        }
    }

    // True when the id was not present before.
    bool insert(const Uuid& id) {
        if (!m_members.insert(id).second) {
            return false;
        }
        m_order.push_back(id);
        return true;
    }
    bool erase(const Uuid& id) {
        if (m_members.erase(id) == 0) {
            return false;
        }
        m_order.erase(std::find(m_order.begin(), m_order.end(), id));
        return true;
    }
    void clear() {
        m_members.clear();
        m_order.clear();
    }

    [[nodiscard]] bool contains(const Uuid& id) const { return m_members.contains(id); }
    [[nodiscard]] bool empty() const { return m_order.empty(); }
    [[nodiscard]] std::size_t size() const { return m_order.size(); }
    [[nodiscard]] auto begin() const { return m_order.begin(); }
    [[nodiscard]] auto end() const { return m_order.end(); }
    [[nodiscard]] const std::vector<Uuid>& inOrder() const { return m_order; }

    // Equal when they hold the same ids, whatever their order.
    friend bool operator==(const ReviewIdSet& a, const ReviewIdSet& b) {
        return a.m_members == b.m_members;
    }

private:
    std::unordered_set<Uuid> m_members;
    std::vector<Uuid> m_order;
};

} // namespace tallyfern
