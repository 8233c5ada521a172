/*
 * Turns changes of the store into edits that can be undone and redone, and plays them back.
 * startRecordingEdits copies the store's state as a baseline; shareFileWillChange notes a share
 * file's bytes before they change; finishEdit compares the announced fields with the baseline,
 * moves the baseline on and hands the difference to the recorder. applyEdit runs such an edit
 * forward or backward through applyList, and sets a flag so that finishEdit does not record the
 * result again. Records in a list are matched by id and by which copy of that id they are.
 */
#include "Model/Store/DocumentPackage.h"
#include "Model/Store/ScenarioStore.h"
#include "Model/Store/ScenarioStoreInternal.h"
#include "Model/Store/StoreEditAutomaticFields.h"

#include <algorithm>
#include <unordered_map>

namespace tallyfern {

using store_detail::identical;

namespace {

// One overload for each record type lets the list templates below read a record's id. They return
// references, because keysOf keeps views of the ids.
const std::string& idOf(const Folder& r) {
    return r.folderId;
}
const std::string& idOf(const Item& r) {
    return r.itemId;
}
const std::string& idOf(const Tag& r) {
    return r.tagId;
}
const std::string& idOf(const Dashboard& r) {
    return r.dashboardId;
}
const std::string& idOf(const NoticeRule& r) {
    return r.ruleId;
}
const std::string& idOf(const Merchant& r) {
    return r.merchantId;
}
const std::string& idOf(const Projection& r) {
    return r.projectionId;
}

// Equal apart from the modification time.
template <class T> bool sameButStamp(const T& a, const T& b) {
    T stamped = b;
    stamped.modified = a.modified;
    return a == stamped;
}

// A record's place: its id and which record with that id it is. The id is read in place from
// the list being compared, which outlives the comparison.
struct RecordKey {
    std::string_view id;
    std::size_t occurrence = 0;
    friend bool operator==(const RecordKey&, const RecordKey&) = default;
};

struct RecordKeyHash {
    std::size_t operator()(const RecordKey& key) const {
        return std::hash<std::string_view>()(key.id) ^ (key.occurrence * 0x9e3779b97f4a7c15ULL);
    }
};

// Numbers repeated ids from front to back: ids x, y, x give (x, 0), (y, 0), (x, 1), so the keys in
// one list are unique. They view the records' ids and are valid until the list changes.
template <class T> std::vector<RecordKey> keysOf(const std::vector<T>& records) {
    std::unordered_map<std::string_view, std::size_t> seen;
    seen.reserve(records.size());
    std::vector<RecordKey> keys;
    keys.reserve(records.size());
    for (const T& record : records) {
        keys.push_back(RecordKey{idOf(record), seen[idOf(record)]++});
    }
    return keys;
}

// Whether the edit may leave an added record to the list alone (RecordCopy::held): an item, for
// an import adds them by the thousand, unless it carries an edit rule, which deciding whether
// undoing the edit needs the PIN reads before the record is taken back.
template <class T> bool mayBeHeld(const T&) {
    return false;
}
// For an Item this plain function is preferred to the template above; the other record types get
// false.
bool mayBeHeld(const Item& item) {
    return !item.editRule;
}

// Finds the records removed, changed and added between two states of a list. From a, b, c to a,
// c', d it yields b removed from place 1, c replaced (place 2 before, 1 after) and d added at
// place 2; a is unchanged and left out. Changed and removed records come first, in their old
// order, then the added ones.
template <class T>
ListChange<T> diffList(const std::vector<T>& before, const std::vector<T>& after) {
    ListChange<T> change;
    const auto beforeKeys = keysOf(before);
    const auto afterKeys = keysOf(after);
    std::unordered_map<RecordKey, std::size_t, RecordKeyHash> afterIndex;
    afterIndex.reserve(afterKeys.size());
    for (std::size_t i = 0; i < afterKeys.size(); ++i) {
        afterIndex.emplace(afterKeys[i], i);
    }
    std::unordered_map<RecordKey, std::size_t, RecordKeyHash> beforeIndex;
    beforeIndex.reserve(beforeKeys.size());
    std::vector<const RecordKey*> keptInBeforeOrder;
    for (std::size_t i = 0; i < beforeKeys.size(); ++i) {
        beforeIndex.emplace(beforeKeys[i], i);
        const auto found = afterIndex.find(beforeKeys[i]);
        if (found == afterIndex.end()) {
            change.records.push_back({before[i], std::nullopt, i, 0, beforeKeys[i].occurrence});
            continue;
        }
        keptInBeforeOrder.push_back(&beforeKeys[i]);
        if (!identical(before[i], after[found->second])) {
            change.records.push_back(
                {before[i], after[found->second], i, found->second, beforeKeys[i].occurrence});
        }
    }
    // Every record after that is not kept was added.
    change.records.reserve(change.records.size() + afterKeys.size() - keptInBeforeOrder.size());
    // The kept records are walked in their new order beside their old one, and the first mismatch
    // means a reorder. Removals and additions alone do not count: from a, b, c to a, c, d the kept
    // records are a, c both times.
    std::size_t kept = 0;
    bool reordered = false;
    for (std::size_t i = 0; i < afterKeys.size(); ++i) {
        if (!beforeIndex.contains(afterKeys[i])) {
            // A held copy stores the id alone, which spares copying the record; applyList fetches
            // it from the list if the edit is undone.
            RecordCopy<T> added =
                mayBeHeld(after[i]) ? RecordCopy<T>::held(idOf(after[i])) : RecordCopy<T>(after[i]);
            change.records.push_back(
                {std::nullopt, std::move(added), 0, i, afterKeys[i].occurrence});
        } else if (!reordered && !(*keptInBeforeOrder[kept++] == afterKeys[i])) {
            reordered = true;
        }
    }
    if (reordered) {
        // Both full orders are kept, so the edit can be applied either way. Empty lists stand for
        // no reorder.
        for (const T& record : before) {
            change.orderBefore.push_back(idOf(record));
        }
        for (const T& record : after) {
            change.orderAfter.push_back(idOf(record));
        }
    }
    return change;
}

// A change a user cannot see: a new modification time and nothing else.
template <class T> bool unseenChange(const T& before, const T& after) {
    return sameButStamp(before, after);
}

template <class T> bool listIsInvisible(const ListChange<T>& change) {
    if (!change.orderBefore.empty()) {
        return false;
    }
    // An added or removed record lacks one side and counts as visible before either copy is read,
    // so a held copy is not read here.
    return std::all_of(change.records.begin(), change.records.end(), [](const auto& record) {
        return record.before && record.after && unseenChange(*record.before, *record.after);
    });
}

// The place of each record by its key (its id and which record of that id it is).
template <class T>
std::unordered_map<RecordKey, std::size_t, RecordKeyHash> placesOf(const std::vector<T>& records) {
    const auto keys = keysOf(records);
    std::unordered_map<RecordKey, std::size_t, RecordKeyHash> places;
    places.reserve(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        places.emplace(keys[i], i);
    }
    return places;
}

// Moves the records named in `order` into that order; records it does not name keep their
// places after them.
template <class T> void reorder(std::vector<T>& records, const std::vector<std::string>& order) {
    std::unordered_map<std::string_view, std::size_t> rank;
    for (std::size_t i = 0; i < order.size(); ++i) {
        rank.emplace(order[i], i);
    }
    std::stable_sort(records.begin(), records.end(), [&](const T& a, const T& b) {
        const auto ra = rank.find(idOf(a));
        const auto rb = rank.find(idOf(b));
        // Records not named share a rank behind all the named ones, and the stable sort keeps
        // their order. With c, a as the order, a, b, c becomes c, a, b.
        const std::size_t na = ra == rank.end() ? order.size() : ra->second;
        const std::size_t nb = rb == rank.end() ? order.size() : rb->second;
        return na < nb;
    });
}

// Applies one list's change towards its state before (backward) or after (forward). Returns
// whether the list changed.
template <class T>
bool applyList(std::vector<T>& records, const ListChange<T>& change, bool forward, Instant now) {
    if (change.empty()) {
        return false;
    }
    const auto target = [forward](const RecordChange<T>& c) -> const RecordCopy<T>& {
        return forward ? c.after : c.before;
    };
    const auto source = [forward](const RecordChange<T>& c) -> const RecordCopy<T>& {
        return forward ? c.before : c.after;
    };
    const auto idOfCopy = [](const RecordCopy<T>& copy) -> std::string_view {
        return copy.isHeld() ? std::string_view(copy.heldId()) : std::string_view(idOf(*copy));
    };
    const auto replaces = [&](const RecordChange<T>& c) {
        return target(c) && source(c) && !target(c).isHeld();
    };
    const auto removes = [&](const RecordChange<T>& c) { return !target(c) && source(c); };
    // Replacements and removals find their records in the list as it is before either (replacing
    // moves nothing, and the removals are made together afterwards). Every place is found before
    // any record changes: the map's keys are views of the records' own ids, which a replacement
    // frees.
    std::vector<std::optional<std::size_t>> placeOfChange(change.records.size());
    {
        const auto places = placesOf(records);
        for (std::size_t i = 0; i < change.records.size(); ++i) {
            const auto& c = change.records[i];
            if (!replaces(c) && !removes(c)) {
                continue;
            }
            // diffList pairs records by key, so both sides of a replacement have the same id. A
            // record that is no longer in the list gets no place and is passed over below.
            const auto& copy = replaces(c) ? target(c) : source(c);
            const auto found = places.find(RecordKey{idOfCopy(copy), c.occurrence});
            if (found != places.end()) {
                placeOfChange[i] = found->second;
            }
        }
    }
    // Replaced in place.
    for (std::size_t i = 0; i < change.records.size(); ++i) {
        const auto& c = change.records[i];
        if (replaces(c)) {
            if (const auto index = placeOfChange[i]) {
                T record = *target(c);
                // This call is given the record still in the list, so it comes before the move
                // that overwrites it. The stamp is set afterwards, so the restored record counts
                // as modified now and not at its earlier time.
                keepAutomaticFields(record, *source(c), records[*index]);
                record.modified = now;
                records[*index] = std::move(record);
            }
        }
    }
    // Removed; a record the edit left to the list goes into the edit.
    std::vector<bool> removed(records.size(), false);
    bool anyRemoved = false;
    for (std::size_t i = 0; i < change.records.size(); ++i) {
        const auto& c = change.records[i];
        if (removes(c)) {
            if (const auto index = placeOfChange[i]) {
                // The record moves out of the list into the edit, which until now knew its id
                // alone; the opposite direction can then put it back. This must happen before the
                // list is closed up, which overwrites or erases the freed places.
                if (source(c).isHeld()) {
                    source(c).takeOver(std::move(records[*index]));
                }
                removed[*index] = true;
                anyRemoved = true;
            }
        }
    }
    if (anyRemoved) {
        // Closes the gaps in one pass. With b removed from a, b, c, d, a stays, c moves to place
        // 1, d to place 2, and the tail is erased.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < records.size(); ++i) {
            if (!removed[i]) {
                if (kept != i) {
                    records[kept] = std::move(records[i]);
                }
                ++kept;
            }
        }
        records.erase(records.begin() + static_cast<std::ptrdiff_t>(kept), records.end());
    }
    // Put back where they stood, front to back.
    std::vector<const RecordChange<T>*> insertions;
    for (const auto& c : change.records) {
        // A record still held by the list was never taken out of it: nothing to put back.
        if (target(c) && !source(c) && !target(c).isHeld()) {
            insertions.push_back(&c);
        }
    }
    const auto placeOf = [forward](const RecordChange<T>* c) {
        return forward ? c->afterIndex : c->beforeIndex;
    };
    // A place counts in the finished list, so the records in front must be in first. If a and b
    // were removed from a, b, c, a goes in at 0 and b at 1, giving a, b, c; starting with b would
    // give a, c, b.
    std::sort(insertions.begin(), insertions.end(),
              [&](const auto* a, const auto* b) { return placeOf(a) < placeOf(b); });
    for (const auto* c : insertions) {
        // The list can be shorter than the recorded place; the record then goes to the end.
        const std::size_t at = std::min(placeOf(c), records.size());
        T record = *target(*c);
        record.modified = now;
        records.insert(records.begin() + static_cast<std::ptrdiff_t>(at), std::move(record));
    }
    if (!change.orderBefore.empty()) {
        reorder(records, forward ? change.orderAfter : change.orderBefore);
    }
    return true;
}

// Adds `added` and removes one copy of each of `removed`.
void applyTombstones(std::vector<Tombstone>& tombstones, const std::vector<Tombstone>& added,
                     const std::vector<Tombstone>& removed) {
    for (const Tombstone& tombstone : removed) {
        if (const auto found = std::find(tombstones.begin(), tombstones.end(), tombstone);
            found != tombstones.end()) {
            tombstones.erase(found);
        }
    }
    tombstones.insert(tombstones.end(), added.begin(), added.end());
}

// What is in `a` and not in `b`, counting copies.
std::vector<Tombstone> tombstonesMissing(const std::vector<Tombstone>& a,
                                         std::vector<Tombstone> b) {
    // The second list is the function's own copy and is used up as matches are found: for t, t, u
    // against t, the first t is matched and t, u are missing.
    std::vector<Tombstone> missing;
    for (const Tombstone& tombstone : a) {
        if (const auto found = std::find(b.begin(), b.end(), tombstone); found != b.end()) {
            b.erase(found);
        } else {
            missing.push_back(tombstone);
        }
    }
    return missing;
}

} // namespace

bool StoreEdit::isInvisible() const {
    if (scenarioBefore && scenarioAfter && !sameButStamp(*scenarioBefore, *scenarioAfter)) {
        return false;
    }
    // Any share file change counts as visible. Tombstones are not looked at, so an edit with
    // nothing else in it is invisible.
    return shareFiles.empty() && listIsInvisible(folders) && listIsInvisible(items) &&
           listIsInvisible(tags) && listIsInvisible(dashboards) && listIsInvisible(noticeRules) &&
           listIsInvisible(merchants) && listIsInvisible(projections);
}

void ScenarioStore::startRecordingEdits(EditRecorder recorder, ReloadHandler reloaded) {
    assertOwnerThread();
    // The item list is left null instead of being copied; finishEdit compares items only when the
    // baseline has them by then.
    m_editBaseline = std::make_unique<EditBaseline>(
        EditBaseline{m_scenario, m_folders, nullptr, m_tags, m_dashboards, m_noticeRules,
                     m_merchants, m_projections, m_tombstones});
    m_editRecorder = std::move(recorder);
    m_reloadHandler = std::move(reloaded);
    m_shareFilesBefore.clear();
    m_editName.clear();
}

void ScenarioStore::stopRecordingEdits() {
    assertOwnerThread();
    // Without a baseline shareFileWillChange and finishEdit return early, so this is what ends the
    // recording.
    m_editBaseline.reset();
    m_editRecorder = nullptr;
    m_reloadHandler = nullptr;
    m_shareFilesBefore.clear();
}

void ScenarioStore::shareFileWillChange(std::string_view itemId) {
    assertOwnerThread();
    // Must run before the file is written. Later calls for the item in the same step are ignored,
    // so the bytes kept are those from before the first write.
    if (!m_editBaseline || m_shareFilesBefore.contains(itemId)) {
        return;
    }
    const auto package = m_documentPackage.lock();
    m_shareFilesBefore.emplace(std::string(itemId),
                               package ? package->shareFileBytes(itemId) : nullptr);
}

void ScenarioStore::finishEdit() {
    // The flags and the name are taken and cleared before anything can return, so they do not
    // spill over into the next step, even while nothing is recorded.
    const bool applying = std::exchange(m_applyingEdit, false);
    const bool reloading = std::exchange(m_reloading, false);
    const bool automatic = std::exchange(m_automaticEdit, false);
    std::string name = std::exchange(m_editName, {});
    if (!m_editBaseline) {
        return;
    }
    EditBaseline& base = *m_editBaseline;
    if (reloading) {
        base = EditBaseline{m_scenario,    m_folders,   nullptr,       m_tags,      m_dashboards,
                            m_noticeRules, m_merchants, m_projections, m_tombstones};
        m_shareFilesBefore.clear();
        // A copy is called, so the handler may start or stop recording without destroying itself
        // while it runs.
        if (const auto handler = m_reloadHandler) {
            handler();
        }
        return;
    }

    StoreEdit edit;
    edit.name = std::move(name);
    if (m_pending.contains(StoreField::scenario) && !identical(base.scenario, m_scenario)) {
        edit.scenarioBefore = base.scenario;
        edit.scenarioAfter = m_scenario;
        base.scenario = m_scenario;
    }
    const auto compare = [&](StoreField field, auto& baseList, const auto& list, auto& change) {
        // Fields that were not announced are not compared. A list changed without an announcement
        // keeps its old baseline, and the change turns up in a later edit that announces the
        // field.
        if (m_pending.contains(field)) {
            change = diffList(baseList, list);
            baseList = list;
        }
    };
    compare(StoreField::folders, base.folders, m_folders, edit.folders);
    if (m_pending.contains(StoreField::items) && base.items) {
        edit.items = diffList(*base.items, *m_items);
    }
    // Unlike the other lists, items get no new baseline copy here: the old one is dropped, and if
    // it was null the items do not enter the edit.
    if (m_pending.contains(StoreField::items)) {
        base.items.reset();
    }
    compare(StoreField::tags, base.tags, m_tags, edit.tags);
    compare(StoreField::dashboards, base.dashboards, m_dashboards, edit.dashboards);
    compare(StoreField::noticeRules, base.noticeRules, m_noticeRules, edit.noticeRules);
    compare(StoreField::merchants, base.merchants, m_merchants, edit.merchants);
    compare(StoreField::projections, base.projections, m_projections, edit.projections);
    if (m_pending.contains(StoreField::tombstones)) {
        edit.tombstonesAdded = tombstonesMissing(m_tombstones, base.tombstones);
        edit.tombstonesRemoved = tombstonesMissing(base.tombstones, m_tombstones);
        base.tombstones = m_tombstones;
    }
    const auto package = m_documentPackage.lock();
    for (auto& [itemId, before] : std::exchange(m_shareFilesBefore, {})) {
        auto after = package ? package->shareFileBytes(itemId) : nullptr;
        const bool same = before == after || (before && after && *before == *after);
        if (!same) {
            edit.shareFiles.push_back(ShareFileChange{itemId, std::move(before), std::move(after)});
        }
    }
    // Checked after the comparisons, not before: an edit that is not recorded must still move the
    // baseline on, or the next recorded edit would include its changes.
    if (applying || automatic || edit.isInvisible()) {
        return;
    }
    if (const auto recorder = m_editRecorder) {
        recorder(std::move(edit));
    }
}

void ScenarioStore::applyEdit(const StoreEdit& edit, EditDirection direction) {
    ChangeScope scope(*this);
    const bool forward = direction == EditDirection::forward;
    const Instant stamp = now();
    // finishEdit reads and clears this, so undoing does not record a new edit.
    m_applyingEdit = true;
    if (edit.scenarioBefore && edit.scenarioAfter) {
        m_scenario = forward ? *edit.scenarioAfter : *edit.scenarioBefore;
        m_scenario.modified = stamp;
        announce(StoreField::scenario);
    }
    const auto apply = [&](StoreField field, auto& list, const auto& change) {
        if (applyList(list, change, forward, stamp)) {
            announce(field);
        }
    };
    apply(StoreField::folders, m_folders, edit.folders);
    // Comes before *m_items is passed on, so applyList gets the list as it stands after this call.
    if (!edit.items.empty()) {
        itemsWillChange();
    }
    apply(StoreField::items, *m_items, edit.items);
    apply(StoreField::tags, m_tags, edit.tags);
    apply(StoreField::dashboards, m_dashboards, edit.dashboards);
    apply(StoreField::noticeRules, m_noticeRules, edit.noticeRules);
    apply(StoreField::merchants, m_merchants, edit.merchants);
    apply(StoreField::projections, m_projections, edit.projections);
    if (!edit.tombstonesAdded.empty() || !edit.tombstonesRemoved.empty()) {
        if (forward) {
            applyTombstones(m_tombstones, edit.tombstonesAdded, edit.tombstonesRemoved);
        } else {
            // Going backward swaps the roles: what the edit added is taken out, and what it
            // removed is added.
            applyTombstones(m_tombstones, edit.tombstonesRemoved, edit.tombstonesAdded);
        }
        announce(StoreField::tombstones);
    }
    if (const auto package = m_documentPackage.lock()) {
        for (const ShareFileChange& file : edit.shareFiles) {
            package->restoreShareFile(file.itemId, forward ? file.after : file.before);
        }
    }
    // An expense log keeps its entries in its share file alone: the views of its item learn of
    // the change through the items.
    if (!edit.shareFiles.empty()) {
        announce(StoreField::items);
    }
    if (m_batchDepth > 0) {
        return;
    }
    // The handler comes last, so that the lookups it makes find the new indexes and amounts.
    rebuildIndexes();
    refreshAmountsCache();
    callChangeHandler();
}

} // namespace tallyfern
