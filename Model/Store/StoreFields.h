#pragma once

// The observable parts of a scenario store, and a small set of them. Observers of the store are
// told which parts an edit (or a whole batch of edits) changed, so a view that read only the
// folders need not be drawn again when a notice rule changes.

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace tallyfern {

enum class StoreField : std::uint8_t {
    scenario,
    folders,
    items,
    tags,
    dashboards,
    noticeRules,
    merchants,
    projections,
    tombstones,
    documentPackage,
    itemById,
    folderById,
    itemsByFolderId,
    tagsByItemId,
    noticeRulesByItemId,
    mqyCache,
    documentChangeHandler,
    batchDepth,
};

inline constexpr std::size_t kStoreFieldCount = 18;

class StoreFields {
public:
    StoreFields() = default;
    StoreFields(std::initializer_list<StoreField> fields) {
        for (const StoreField field : fields) {
            insert(field);
        }
    }

    void insert(StoreField field) { m_bits.set(static_cast<std::size_t>(field)); }
    void insert(const StoreFields& other) { m_bits |= other.m_bits; }
    [[nodiscard]] bool contains(StoreField field) const {
        return m_bits.test(static_cast<std::size_t>(field));
    }
    [[nodiscard]] bool empty() const { return m_bits.none(); }
    [[nodiscard]] std::size_t size() const { return m_bits.count(); }
    void clear() { m_bits.reset(); }

    friend bool operator==(const StoreFields&, const StoreFields&) = default;

private:
    std::bitset<kStoreFieldCount> m_bits;
};

} // namespace tallyfern
