#pragma once

// What one change of the scenario store did, record by record: each record of a list that was
// added, removed or changed, with its copy before and after and where it stood; the header before
// and after; the deletion records written or dropped; and the share files replaced. The store
// makes one at the end of each outermost operation or batch while edits are recorded
// (ScenarioStore::startRecordingEdits), and applies one backwards or forwards
// (ScenarioStore::applyEdit), which is how an edit is undone and redone.
//
// Records are matched by id and, for a document holding two records with one id, by which of
// them it is (first, second ...), so an edit of such a document comes back exactly too.

#include "Model/Notices/NoticeRule.h"
#include "Model/Projection/Projection.h"
#include "Model/Records/Dashboard.h"
#include "Model/Records/Folder.h"
#include "Model/Records/Item.h"
#include "Model/Records/Merchant.h"
#include "Model/Records/Tag.h"
#include "Model/Records/Tombstone.h"
#include "Model/Store/ScenarioInfo.h"

#include <cassert>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tallyfern {

// One record's copy in an edit, or none, read like an optional. The copy lives on the heap: a
// change holds a copy on one side only when it adds or removes a record, and an import that adds
// thousands of records then holds each once, not next to an empty slot of a record's size.
//
// A record the edit added may instead be held by the store's list alone (`held`): the edit keeps
// its id, and putting the edit back (ScenarioStore::applyEdit, backward) takes the record out of
// the list into this copy, from where putting it forward again restores it. Until then the copy
// reads as present but has no record to read (`isHeld`). So an import of thousands of records
// keeps each record once, in the list, until the user undoes it.
template <class T> class RecordCopy {
public:
    RecordCopy() = default;
    RecordCopy(std::nullopt_t) {} // NOLINT(google-explicit-constructor): reads like an optional
    RecordCopy(T record)          // NOLINT(google-explicit-constructor)
        : m_record(std::make_unique<T>(std::move(record))) {}
    [[nodiscard]] static RecordCopy held(std::string id) {
        RecordCopy copy;
        copy.m_heldId = std::move(id);
        return copy;
    }
    RecordCopy(const RecordCopy& other)
        : m_record(other.m_record ? std::make_unique<T>(*other.m_record) : nullptr),
          m_heldId(other.m_heldId) {}
    RecordCopy(RecordCopy&&) noexcept = default;
    RecordCopy& operator=(const RecordCopy& other) {
        if (this != &other) {
            m_record = other.m_record ? std::make_unique<T>(*other.m_record) : nullptr;
            m_heldId = other.m_heldId;
        }
        return *this;
    }
    RecordCopy& operator=(RecordCopy&&) noexcept = default;
    RecordCopy& operator=(std::nullopt_t) {
        m_record.reset();
        m_heldId.reset();
        return *this;
    }
    ~RecordCopy() = default;

    [[nodiscard]] bool has_value() const { return m_record != nullptr || m_heldId.has_value(); }
    explicit operator bool() const { return has_value(); }
    // Present, but still held by the list: there is no record to read yet.
    [[nodiscard]] bool isHeld() const { return m_record == nullptr && m_heldId.has_value(); }
    // The id of a record made with `held`.
    [[nodiscard]] const std::string& heldId() const { return *m_heldId; }
    // The held record, as the list gives it up. Const: the copy is filled in while an edit that
    // is itself not changed is applied.
    void takeOver(T record) const { m_record = std::make_unique<T>(std::move(record)); }

    [[nodiscard]] T& operator*() {
        assert(m_record);
        return *m_record;
    }
    [[nodiscard]] const T& operator*() const {
        assert(m_record);
        return *m_record;
    }
    [[nodiscard]] T* operator->() {
        assert(m_record);
        return m_record.get();
    }
    [[nodiscard]] const T* operator->() const {
        assert(m_record);
        return m_record.get();
    }

private:
    mutable std::unique_ptr<T> m_record;
    std::optional<std::string> m_heldId;
};

template <class T> struct RecordChange {
    RecordCopy<T> before; // none: the edit added the record
    RecordCopy<T> after;  // none: the edit removed it
    std::size_t beforeIndex = 0;
    std::size_t afterIndex = 0;
    std::size_t occurrence = 0; // 0 for the first record with the id, 1 for the second ...
};

template <class T> struct ListChange {
    std::vector<RecordChange<T>> records;
    // The whole list's ids in order, kept only when records that stayed changed places.
    std::vector<std::string> orderBefore;
    std::vector<std::string> orderAfter;

    [[nodiscard]] bool empty() const { return records.empty() && orderBefore.empty(); }
};

// A share file's bytes before and after; null where there was no file.
struct ShareFileChange {
    std::string itemId;
    std::shared_ptr<const std::string> before;
    std::shared_ptr<const std::string> after;
};

struct StoreEdit {
    std::optional<ScenarioInfo> scenarioBefore; // both set when the header changed
    std::optional<ScenarioInfo> scenarioAfter;
    ListChange<Folder> folders;
    ListChange<Item> items;
    ListChange<Tag> tags;
    ListChange<Dashboard> dashboards;
    ListChange<NoticeRule> noticeRules;
    ListChange<Merchant> merchants;
    ListChange<Projection> projections;
    std::vector<Tombstone> tombstonesAdded;
    std::vector<Tombstone> tombstonesRemoved;
    std::vector<ShareFileChange> shareFiles;
    // The name the batch gave itself (ScenarioStore::performBatchUpdates); empty when none.
    std::string name;

    // Nothing a user could see changed: no record, header or share file differs other than in
    // its modification time. Deletion records alone do not count.
    [[nodiscard]] bool isInvisible() const;
};

} // namespace tallyfern
