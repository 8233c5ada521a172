#include "Model/Store/ScenarioStore.h"

#include "Model/Pipelines/TwelveMonthTotals.h"
#include "Model/Store/DocumentMerge.h"
#include "Model/Store/ScenarioStoreInternal.h"
#include "Platform/Clock.h"

#include <algorithm>
#include <cassert>
#include <stdexcept>
#include <unordered_set>

namespace tallyfern {

using store_detail::identical;

namespace {

// Stores a whole new value, announcing the field only when the value differs.
template <class T> bool assignWhole(T& field, T value) {
    if (identical(field, value)) {
        return false;
    }
    field = std::move(value);
    return true;
}

} // namespace

std::shared_ptr<ScenarioStore> ScenarioStore::create(const Scenario& scenario,
                                                     std::shared_ptr<const Clock> clock) {
    return std::make_shared<ScenarioStore>(Passkey{}, scenario, std::move(clock));
}

ScenarioStore::ScenarioStore(Passkey, const Scenario& scenario, std::shared_ptr<const Clock> clock)
    : m_clock(std::move(clock)), m_ownerThread(std::this_thread::get_id()),
      m_scenario(scenario.scenario), m_folders(scenario.folders),
      m_items(std::make_shared<std::vector<Item>>(scenario.items)), m_tags(scenario.tags),
      m_dashboards(scenario.dashboards), m_noticeRules(scenario.noticeRules),
      m_merchants(scenario.merchants), m_projections(scenario.projections),
      m_tombstones(scenario.tombstones) {
    assert(m_clock != nullptr);
    ChangeScope scope(*this);
    rebuildIndexes();
    refreshAmountsCache();
    m_pending.clear(); // nobody can observe a store that is being made
}

ScenarioStore::~ScenarioStore() = default;

Instant ScenarioStore::now() const {
    return m_clock->now();
}

Day ScenarioStore::today() const {
    return Day::today(*m_clock);
}

void ScenarioStore::assertOwnerThread() const {
    assert(std::this_thread::get_id() == m_ownerThread && "ScenarioStore is main-thread only");
}

// ---- Announcements ----

void ScenarioStore::announce(StoreField field) {
    m_pending.insert(field);
}

void ScenarioStore::deliverAnnouncements() {
    if (m_pending.empty()) {
        return;
    }
    const StoreFields changed = m_pending;
    m_pending.clear();
    // A copy, so that an observer may add or remove observers while being told.
    const auto observers = m_observers;
    for (const auto& [id, observer] : observers) {
        observer(changed);
    }
}

ScenarioStore::ObserverId ScenarioStore::addObserver(Observer observer) {
    assertOwnerThread();
    const ObserverId id = m_nextObserverId++;
    m_observers.emplace_back(id, std::move(observer));
    return id;
}

void ScenarioStore::removeObserver(ObserverId id) {
    assertOwnerThread();
    std::erase_if(m_observers, [id](const auto& entry) { return entry.first == id; });
}

void ScenarioStore::forgetCallers() {
    assertOwnerThread();
    m_observers.clear();
    m_documentChangeHandler = nullptr;
    m_editBaseline.reset();
    m_editRecorder = nullptr;
    m_reloadHandler = nullptr;
}

void ScenarioStore::callChangeHandler() {
    if (m_documentChangeHandler) {
        // A copy: the handler may install another one.
        const ChangeHandler handler = m_documentChangeHandler;
        handler();
    }
}

// ---- Attachments ----

void ScenarioStore::setDocumentPackage(std::weak_ptr<DocumentPackage> package) {
    ChangeScope scope(*this);
    m_documentPackage = std::move(package);
    announce(StoreField::documentPackage);
}

void ScenarioStore::setDocumentChangeHandler(ChangeHandler handler) {
    ChangeScope scope(*this);
    m_documentChangeHandler = std::move(handler);
    announce(StoreField::documentChangeHandler);
}

// ---- Scenario in and out ----

void ScenarioStore::assignLists(const Scenario& scenario) {
    if (assignWhole(m_scenario, scenario.scenario)) {
        announce(StoreField::scenario);
    }
    if (assignWhole(m_folders, scenario.folders)) {
        announce(StoreField::folders);
    }
    if (!identical(*m_items, scenario.items)) {
        itemsWillChange();
        *m_items = scenario.items;
        announce(StoreField::items);
    }
    if (assignWhole(m_tags, scenario.tags)) {
        announce(StoreField::tags);
    }
    if (assignWhole(m_dashboards, scenario.dashboards)) {
        announce(StoreField::dashboards);
    }
    if (assignWhole(m_noticeRules, scenario.noticeRules)) {
        announce(StoreField::noticeRules);
    }
    if (assignWhole(m_merchants, scenario.merchants)) {
        announce(StoreField::merchants);
    }
    if (assignWhole(m_projections, scenario.projections)) {
        announce(StoreField::projections);
    }
    if (assignWhole(m_tombstones, scenario.tombstones)) {
        announce(StoreField::tombstones);
    }
}

void ScenarioStore::loadScenario(const Scenario& scenario) {
    ChangeScope scope(*this);
    m_reloading = true;
    assignLists(scenario);
    rebuildIndexes();
    refreshAmountsCache();
}

Scenario ScenarioStore::toScenario() const {
    assertOwnerThread();
    const Instant cutoff = DocumentMerge::tombstoneCutoff(now(), *m_clock);
    std::vector<Tombstone> kept;
    std::copy_if(m_tombstones.begin(), m_tombstones.end(), std::back_inserter(kept),
                 [cutoff](const Tombstone& tombstone) { return tombstone.deletedAt >= cutoff; });
    Scenario result(m_scenario, m_folders, *m_items, m_tags, m_dashboards, m_noticeRules,
                    m_merchants, m_projections, std::move(kept));
    result.version = Scenario::kCurrentVersion;
    return result;
}

// ---- Batches and change steps ----

void ScenarioStore::performBatchUpdates(std::string_view name, const std::function<void()>& body) {
    ChangeScope scope(*this);
    if (m_batchDepth == 0) {
        m_editName = name;
    }
    performBatchUpdates(body);
}

void ScenarioStore::performAutomaticUpdates(const std::function<void()>& body) {
    // Inside an operation that is no batch (a change handler called from a user's edit) the mark
    // would fall on the whole operation and take the user's edit off Undo with it; inside a batch
    // the write simply joins the batch.
    if (m_scopeDepth > 0 && m_batchDepth == 0) {
        throw std::logic_error("An automatic update cannot run inside another store operation.");
    }
    ChangeScope scope(*this);
    if (m_batchDepth == 0) {
        m_automaticEdit = true;
    }
    performBatchUpdates(body);
}

void ScenarioStore::performBatchUpdates(const std::function<void()>& body) {
    ChangeScope scope(*this);
    ++m_batchDepth;
    announce(StoreField::batchDepth);
    try {
        body();
    } catch (...) {
        endBatch();
        throw;
    }
    endBatch();
}

void ScenarioStore::endBatch() {
    if (m_batchDepth == 0) {
        return; // a batch closed twice would leave the depth negative
    }
    --m_batchDepth;
    announce(StoreField::batchDepth);
    if (m_batchDepth != 0) {
        return;
    }
    rebuildIndexes();
    refreshAmountsCache();
    callChangeHandler();
}

void ScenarioStore::commitChanges() {
    ChangeScope scope(*this);
    if (m_batchDepth > 0) {
        return;
    }
    rebuildIndexes();
    refreshAmountsCache();
    callChangeHandler();
}

void ScenarioStore::itemDidChange(std::string_view itemId) {
    ChangeScope scope(*this);
    if (m_batchDepth > 0) {
        return;
    }
    rebuildIndexes();
    refreshAmounts(itemId);
    callChangeHandler();
}

void ScenarioStore::plainStep() {
    if (m_batchDepth > 0) {
        return;
    }
    rebuildIndexes();
    callChangeHandler();
}

void ScenarioStore::addTombstone(std::string_view id, Instant at) {
    m_tombstones.push_back(Tombstone{std::string(id), at});
    announce(StoreField::tombstones);
}

// ---- Indexes ----

namespace {

// Whether the items at the places in `a` (of `aItems`) and `b` (of `bItems`) are the same.
bool sameItemsAt(const std::vector<std::size_t>& a, const std::vector<Item>& aItems,
                 const std::vector<std::size_t>& b, const std::vector<Item>& bItems) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](std::size_t x, std::size_t y) {
        return identical(aItems[x], bItems[y]);
    });
}

} // namespace

void ScenarioStore::itemsWillChange() {
    const bool indexesLive = !m_indexedItemsBefore;
    const bool baselineLive = m_editBaseline && !m_editBaseline->items;
    if (m_items.use_count() > 1) {
        std::shared_ptr<const std::vector<Item>> held = m_items;
        m_items = std::make_shared<std::vector<Item>>(*held);
        if (indexesLive) {
            m_indexedItemsBefore = held;
        }
        if (baselineLive) {
            m_editBaseline->items = std::move(held);
        }
        return;
    }
    if (!indexesLive && !baselineLive) {
        return;
    }
    auto before = std::make_shared<const std::vector<Item>>(*m_items);
    if (indexesLive) {
        m_indexedItemsBefore = before;
    }
    if (baselineLive) {
        m_editBaseline->items = std::move(before);
    }
}

void ScenarioStore::rebuildIndexes() {
    ChangeScope scope(*this);
    const std::vector<Item>& items = *m_items;
    // Only the first record of an id takes part, so that a document holding two records with one
    // id reads the same way through every index.
    std::unordered_map<std::string, std::size_t> itemById;
    itemById.reserve(items.size());
    std::unordered_map<std::string, std::vector<std::size_t>> itemsByFolderId;
    for (std::size_t place = 0; place < items.size(); ++place) {
        const Item& item = items[place];
        if (itemById.emplace(item.itemId, place).second) {
            itemsByFolderId[item.folderId].push_back(place);
        }
    }
    // Announced when what they lead to changed, item by item.
    const std::vector<Item>& before = indexedItems();
    const bool itemsChanged = m_indexedItemsBefore != nullptr;
    bool itemByIdChanged = itemById.size() != m_itemById.size();
    for (auto entry = itemById.begin(); !itemByIdChanged && entry != itemById.end(); ++entry) {
        const auto found = m_itemById.find(entry->first);
        itemByIdChanged = found == m_itemById.end() ||
                          (itemsChanged ? !identical(before[found->second], items[entry->second])
                                        : found->second != entry->second);
    }
    bool itemsByFolderIdChanged = itemsByFolderId.size() != m_itemsByFolderId.size();
    for (auto entry = itemsByFolderId.begin();
         !itemsByFolderIdChanged && entry != itemsByFolderId.end(); ++entry) {
        const auto found = m_itemsByFolderId.find(entry->first);
        itemsByFolderIdChanged =
            found == m_itemsByFolderId.end() ||
            (itemsChanged ? !sameItemsAt(found->second, before, entry->second, items)
                          : found->second != entry->second);
    }
    std::unordered_map<std::string, Folder> folderById;
    for (const Folder& folder : m_folders) {
        folderById.emplace(folder.folderId, folder);
    }
    std::unordered_map<std::string, const Tag*> tagById;
    for (const Tag& tag : m_tags) {
        tagById.emplace(tag.tagId, &tag);
    }
    // Items that carry the same tag ids share one list: an import gives thousands of items one
    // of a few categories.
    std::unordered_map<std::string, std::shared_ptr<const std::vector<Tag>>> tagsByItemId;
    std::map<std::vector<std::string>, std::shared_ptr<const std::vector<Tag>>> tagsByCarried;
    for (const auto& [itemId, place] : itemById) {
        const Item& item = items[place];
        if (item.tagIds.empty()) {
            continue;
        }
        auto [shared, isNew] = tagsByCarried.try_emplace(item.tagIds);
        if (isNew) {
            std::vector<Tag> tags;
            for (const std::string& tagId : item.tagIds) {
                if (const auto found = tagById.find(tagId); found != tagById.end()) {
                    tags.push_back(*found->second);
                }
            }
            std::stable_sort(tags.begin(), tags.end(),
                             [](const Tag& a, const Tag& b) { return a.sortOrder < b.sortOrder; });
            if (!tags.empty()) {
                shared->second = std::make_shared<const std::vector<Tag>>(std::move(tags));
            }
        }
        if (shared->second) {
            tagsByItemId.emplace(itemId, shared->second);
        }
    }
    std::unordered_map<std::string, std::vector<NoticeRule>> noticeRulesByItemId;
    std::unordered_set<std::string> ruleIds;
    for (const NoticeRule& rule : m_noticeRules) {
        if (ruleIds.insert(rule.ruleId).second) {
            noticeRulesByItemId[rule.itemId].push_back(rule);
        }
    }
    m_itemById = std::move(itemById);
    m_itemsByFolderId = std::move(itemsByFolderId);
    m_indexedItemsBefore.reset();
    if (itemByIdChanged) {
        announce(StoreField::itemById);
    }
    if (assignWhole(m_folderById, std::move(folderById))) {
        announce(StoreField::folderById);
    }
    if (itemsByFolderIdChanged) {
        announce(StoreField::itemsByFolderId);
    }
    if (assignWhole(m_tagsByItemId, std::move(tagsByItemId))) {
        announce(StoreField::tagsByItemId);
    }
    if (assignWhole(m_noticeRulesByItemId, std::move(noticeRulesByItemId))) {
        announce(StoreField::noticeRulesByItemId);
    }
}

// ---- Amounts ----

MonthQuarterYear ScenarioStore::amountsOf(const Item& item, const Day& day) const {
    const Decimal shareCount = item.summary ? item.summary->count : Decimal();
    return paymentAmounts(item.payments, shareCount, item.currency, day, nullptr);
}

void ScenarioStore::refreshAmountsCache() {
    ChangeScope scope(*this);
    const Day day = today();
    std::unordered_map<std::string, MonthQuarterYear> cache;
    cache.reserve(m_items->size());
    for (const Item& item : *m_items) {
        if (supportsPayments(item.subtype) && !cache.contains(item.itemId)) {
            cache.emplace(item.itemId, amountsOf(item, day));
        }
    }
    if (assignWhole(m_mqyCache, std::move(cache))) {
        announce(StoreField::mqyCache);
    }
}

void ScenarioStore::refreshAmounts(std::string_view itemId) {
    ChangeScope scope(*this);
    const std::string id(itemId);
    const auto found = m_itemById.find(id);
    if (found != m_itemById.end() && supportsPayments(indexedItems()[found->second].subtype)) {
        m_mqyCache.insert_or_assign(id, amountsOf(indexedItems()[found->second], today()));
    } else {
        m_mqyCache.erase(id);
    }
    announce(StoreField::mqyCache);
}

// ---- Finding records ----

Item* ScenarioStore::findItem(std::string_view itemId) {
    const auto found = std::find_if(m_items->begin(), m_items->end(),
                                    [&](const Item& item) { return item.itemId == itemId; });
    if (found == m_items->end()) {
        return nullptr;
    }
    const auto place = found - m_items->begin();
    itemsWillChange(); // may move the live list to a copy
    return &(*m_items)[static_cast<std::size_t>(place)];
}

Folder* ScenarioStore::findFolder(std::string_view folderId) {
    return store_detail::findFirst(
        m_folders, folderId, [](const Folder& f) -> const std::string& { return f.folderId; });
}

Tag* ScenarioStore::findTag(std::string_view tagId) {
    return store_detail::findFirst(m_tags, tagId,
                                   [](const Tag& t) -> const std::string& { return t.tagId; });
}

NoticeRule* ScenarioStore::findNoticeRule(std::string_view ruleId) {
    return store_detail::findFirst(
        m_noticeRules, ruleId, [](const NoticeRule& r) -> const std::string& { return r.ruleId; });
}

} // namespace tallyfern
