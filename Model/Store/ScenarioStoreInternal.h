#pragma once

// Helpers shared by the scenario store's source files; not for use elsewhere.

#include "Model/Records/Item.h"
#include "Model/Store/ScenarioStore.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tallyfern {

// Opened by every operation: checks the thread, and delivers what the operation announced when
// the outermost operation ends outside a batch.
class ScenarioStore::ChangeScope {
public:
    explicit ChangeScope(const ScenarioStore& store) : m_store(const_cast<ScenarioStore&>(store)) {
        m_store.assertOwnerThread();
        ++m_store.m_scopeDepth;
    }
    ~ChangeScope() {
        if (--m_store.m_scopeDepth == 0 && m_store.m_batchDepth == 0) {
            m_store.finishEdit();
            m_store.deliverAnnouncements();
        }
    }
    ChangeScope(const ChangeScope&) = delete;
    ChangeScope& operator=(const ChangeScope&) = delete;

private:
    ScenarioStore& m_store;
};

// The lists as the last finished operation left them.
struct ScenarioStore::EditBaseline {
    ScenarioInfo scenario;
    std::vector<Folder> folders;
    // Shared with the indexes' copy (ScenarioStore::itemsWillChange); null while the items have
    // not changed since.
    std::shared_ptr<const std::vector<Item>> items;
    std::vector<Tag> tags;
    std::vector<Dashboard> dashboards;
    std::vector<NoticeRule> noticeRules;
    std::vector<Merchant> merchants;
    std::vector<Projection> projections;
    std::vector<Tombstone> tombstones;
};

namespace store_detail {

// Whether two values are the same field by field. Record equality leaves out what a record's
// own comparison leaves out (an item's modification time, a summary's file size); a store
// announcing changes must not.
template <class T> [[nodiscard]] bool identical(const T& a, const T& b) {
    return a == b;
}

template <> [[nodiscard]] inline bool identical(const Item& a, const Item& b) {
    if (!(a == b) || a.modified != b.modified) {
        return false;
    }
    return !a.summary || a.summary->sharesBytes == b.summary->sharesBytes;
}

template <class T> [[nodiscard]] bool identical(const std::vector<T>& a, const std::vector<T>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const T& x, const T& y) { return identical(x, y); });
}

// Shared values: the same value, or equal ones.
template <class T>
[[nodiscard]] bool identical(const std::shared_ptr<const T>& a, const std::shared_ptr<const T>& b) {
    return a == b || (a && b && identical(*a, *b));
}

template <class V>
[[nodiscard]] bool identical(const std::unordered_map<std::string, V>& a,
                             const std::unordered_map<std::string, V>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (const auto& [key, value] : a) {
        const auto found = b.find(key);
        if (found == b.end() || !identical(value, found->second)) {
            return false;
        }
    }
    return true;
}

// The first record whose id (read by `idOf`) equals the id; null when none.
template <class T, class IdOf>
[[nodiscard]] T* findFirst(std::vector<T>& records, std::string_view id, IdOf idOf) {
    const auto found = std::find_if(records.begin(), records.end(),
                                    [&](const T& record) { return idOf(record) == id; });
    return found == records.end() ? nullptr : &*found;
}

template <class T, class IdOf>
[[nodiscard]] const T* findFirst(const std::vector<T>& records, std::string_view id, IdOf idOf) {
    const auto found = std::find_if(records.begin(), records.end(),
                                    [&](const T& record) { return idOf(record) == id; });
    return found == records.end() ? nullptr : &*found;
}

// Removes every record whose id equals the id; the others keep their order.
template <class T, class IdOf>
std::size_t removeAll(std::vector<T>& records, std::string_view id, IdOf idOf) {
    return std::erase_if(records, [&](const T& record) { return idOf(record) == id; });
}

} // namespace store_detail

template <class T>
void ScenarioStore::insertStamped(std::vector<T>& records, const T& record, StoreField field) {
    ChangeScope scope(*this);
    T stored = record;
    stored.modified = now();
    records.push_back(std::move(stored));
    announce(field);
    plainStep();
}

template <class T, class IdOf>
void ScenarioStore::replaceStamped(std::vector<T>& records, const T& record, IdOf idOf,
                                   StoreField field) {
    ChangeScope scope(*this);
    T* stored = store_detail::findFirst(records, idOf(record), idOf);
    if (stored == nullptr) {
        return;
    }
    *stored = record;
    stored->modified = now();
    announce(field);
    plainStep();
}

} // namespace tallyfern
