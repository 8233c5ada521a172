#pragma once

// The one store of an open document's scenario: every view reads the scenario through it and every
// edit passes through it. It holds the header and the record lists, keeps lookup indexes and each
// payment item's cached monthly, quarterly and yearly amounts, stamps the records it changes with
// the injected clock, writes deletion records for what it removes, batches edits, and tells its
// document and its observers of changes.
//
// Policies:
// - Change steps. Every edit ends with one of three steps, none of which runs while a batch is
//   open: the item step (rebuild the indexes, refresh that item's amounts, call the change
//   handler), the full step (rebuild, refresh every item's amounts, call the handler) and the
//   plain step (rebuild, call the handler). The end of the outermost batch runs the full step
//   once, also when the batch changed nothing. An edit of an id that no record has does nothing,
//   except that deletions still write their deletion record and run their step.
// - Observation. Observers registered with addObserver() receive the set of fields that an
//   operation announced, once per operation, or once for a whole batch when a batch is open.
//   Whole-value writes (loading a scenario, rebuilding the indexes, refreshing the whole amounts
//   cache, replacing the header) announce a field only when its value really changed, record by
//   record and field by field (modification times included); changes in place (appending,
//   removing or changing a record, changing a cache entry, opening or closing a batch) always
//   announce their field.
// - Ids. Records are matched by id. A document may hold two records with one id: the first in
//   list order wins, in the indexes and in every edit that replaces or reads a record; removals
//   remove them all.
// - Removing an item (also through its folder) writes deletion records for the notice rules,
//   projection rules and widgets that go with it, so that merging with an older copy cannot bring
//   them back.
// - Times come from the injected Clock; "today" is the clock's day in the user's zone.
// - Main thread only: the store is created and used on one thread, which debug builds assert.
//   Nothing here locks or starts background work; the change handler and observers run
//   synchronously inside the operation that ends the change.
// - No operation throws on ordinary input; queries answer none or empty for unknown ids.

#include "Model/Notices/NoticeRule.h"
#include "Model/Payments/MonthQuarterYear.h"
#include "Model/Projection/Projection.h"
#include "Model/Records/Dashboard.h"
#include "Model/Records/Folder.h"
#include "Model/Records/Item.h"
#include "Model/Records/ItemIdentifier.h"
#include "Model/Records/MarketPrice.h"
#include "Model/Records/Merchant.h"
#include "Model/Records/Share.h"
#include "Model/Records/ShareData.h"
#include "Model/Records/Tag.h"
#include "Model/Records/Tombstone.h"
#include "Model/Store/Scenario.h"
#include "Model/Store/ScenarioInfo.h"
#include "Model/Store/ShareStoreHost.h"
#include "Model/Store/StoreEdit.h"
#include "Model/Store/StoreFields.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tallyfern {

class Clock;
class DocumentPackage;
class ShareStore;

// One answer of the item search: the item and the name of its folder ("" when none).
struct ItemSearchResult {
    Item item;
    std::string folderName;
};

// A folder's new place in the sidebar.
struct FolderSortOrder {
    std::string folderId;
    double sortOrder = 0;
};

// An item to import together with its tax lots.
struct StockItemImport {
    Item item;
    std::vector<ShareData> lots;
};

class ScenarioStore final : public ShareStoreHost,
                            public std::enable_shared_from_this<ScenarioStore> {
    struct Passkey {};

public:
    using ChangeHandler = std::function<void()>;
    using Observer = std::function<void(const StoreFields&)>;
    using ObserverId = std::uint64_t;

    // A store over the scenario (its version is not kept), with indexes and amounts built.
    [[nodiscard]] static std::shared_ptr<ScenarioStore> create(const Scenario& scenario,
                                                               std::shared_ptr<const Clock> clock);
    ScenarioStore(Passkey, const Scenario& scenario, std::shared_ptr<const Clock> clock);
    ScenarioStore(const ScenarioStore&) = delete;
    ScenarioStore& operator=(const ScenarioStore&) = delete;
    ~ScenarioStore() override;

    // ---- State (ScenarioStore.cpp) ----

    [[nodiscard]] const ScenarioInfo& scenario() const { return m_scenario; }
    [[nodiscard]] const std::vector<Folder>& folders() const { return m_folders; }
    // The live list. A change to the items may move it, so a reference into it lasts until the
    // next change.
    [[nodiscard]] const std::vector<Item>& items() const { return *m_items; }
    [[nodiscard]] const std::vector<Tag>& tags() const { return m_tags; }
    [[nodiscard]] const std::vector<Dashboard>& dashboards() const { return m_dashboards; }
    [[nodiscard]] const std::vector<NoticeRule>& noticeRules() const { return m_noticeRules; }
    [[nodiscard]] const std::vector<Merchant>& merchants() const { return m_merchants; }
    [[nodiscard]] const std::vector<Projection>& projections() const { return m_projections; }
    [[nodiscard]] const std::vector<Tombstone>& tombstones() const { return m_tombstones; }
    [[nodiscard]] std::shared_ptr<DocumentPackage> documentPackage() const {
        return m_documentPackage.lock();
    }
    // The indexes of items hold places in the list the indexes were last built from.
    [[nodiscard]] const std::unordered_map<std::string, std::size_t>& itemByIdIndex() const {
        return m_itemById;
    }
    [[nodiscard]] const std::unordered_map<std::string, Folder>& folderByIdIndex() const {
        return m_folderById;
    }
    [[nodiscard]] const std::unordered_map<std::string, std::vector<std::size_t>>&
    itemsByFolderIdIndex() const {
        return m_itemsByFolderId;
    }
    // Items that carry the same tags share their list.
    [[nodiscard]] const std::unordered_map<std::string, std::shared_ptr<const std::vector<Tag>>>&
    tagsByItemIdIndex() const {
        return m_tagsByItemId;
    }
    [[nodiscard]] const std::unordered_map<std::string, std::vector<NoticeRule>>&
    noticeRulesByItemIdIndex() const {
        return m_noticeRulesByItemId;
    }
    [[nodiscard]] const std::unordered_map<std::string, MonthQuarterYear>& mqyCache() const {
        return m_mqyCache;
    }
    [[nodiscard]] std::int64_t batchDepth() const { return m_batchDepth; }

    // Takes over the scenario's header and lists (not its version), then rebuilds the indexes
    // and the amounts, also inside a batch. Calls no handler and stamps nothing.
    void loadScenario(const Scenario& scenario);
    // The scenario to save or merge: version 7, deletion records older than 90 calendar days
    // before now left out (the store keeps them).
    [[nodiscard]] Scenario toScenario() const;

    // Runs the body inside a batch; the batch is closed also when the body throws, and the
    // exception then goes on to the caller.
    void performBatchUpdates(const std::function<void()>& body);
    // The same, naming what the batch does for the recorded edit ("Delete 3 Items"). Inside
    // another batch the outermost name stands.
    void performBatchUpdates(std::string_view name, const std::function<void()>& body);
    // A batch the program makes on its own (a check after a quote refresh): it is never recorded
    // as an edit, and putting back a recorded edit later keeps what it wrote. Inside another
    // batch it is part of that batch.
    void performAutomaticUpdates(const std::function<void()>& body);
    // The full step and the item step; both do nothing while a batch is open.
    void commitChanges();
    void itemDidChange(std::string_view itemId);
    void rebuildIndexes();
    void refreshAmountsCache();
    void refreshAmounts(std::string_view itemId);

    // The package is the document's; the store only refers to it.
    void setDocumentPackage(std::weak_ptr<DocumentPackage> package);
    void setDocumentChangeHandler(ChangeHandler handler);

    ObserverId addObserver(Observer observer);
    void removeObserver(ObserverId id);
    // Lets go of every observer, the change handler and the edit recorder, telling none of them:
    // the store holds nothing of its callers afterwards, and may be freed on any thread.
    void forgetCallers();

    // ---- Lookups and derived values (ScenarioStoreLookups.cpp) ----

    // Through the indexes: these see the state from before an open batch until it ends.
    [[nodiscard]] std::optional<Item> item(std::string_view itemId) const;
    [[nodiscard]] std::optional<Folder> folder(std::string_view folderId) const;
    [[nodiscard]] std::vector<Item> itemsIn(std::string_view folderId) const;
    [[nodiscard]] std::vector<Item> allItemsIn(std::string_view folderId) const;
    // How many items itemsIn gives, without copying them.
    [[nodiscard]] std::size_t itemCountIn(std::string_view folderId) const;
    // The items itemsIn gives, without copying them: places in the list they are in, which
    // `list` keeps. The store never changes a list someone holds (a change goes to a copy), so
    // the places stay good, and the items as they were, for as long as `list` is kept.
    struct SharedItems {
        std::shared_ptr<const std::vector<Item>> list;
        std::vector<const Item*> items;
    };
    [[nodiscard]] SharedItems sharedItemsIn(std::string_view folderId) const;
    // Ordered by sort order.
    [[nodiscard]] std::vector<Tag> tagsFor(std::string_view itemId) const;
    [[nodiscard]] std::vector<NoticeRule> noticeRulesFor(std::string_view itemId) const;

    [[nodiscard]] std::vector<DashboardWidget> widgetsFor(std::string_view dashboardId) const;
    [[nodiscard]] std::optional<Dashboard> dashboardFor(std::string_view folderId) const;
    [[nodiscard]] std::vector<Dashboard> nonFolderDashboards() const;
    [[nodiscard]] Currency currency() const { return m_scenario.currency; }
    [[nodiscard]] std::set<Currency> activeCurrencies() const;
    [[nodiscard]] std::size_t itemCount() const { return m_items->size(); }
    [[nodiscard]] std::vector<Item> itemsLinkedTo(std::string_view itemId) const;
    [[nodiscard]] std::vector<Item> itemsOfSubtypes(const std::set<ItemSubtype>& subtypes) const;
    // The accounts a contribution, savings plan or withdrawal of that currency may link to.
    [[nodiscard]] std::vector<Item> linkCandidates(ItemSubtype subtype, Currency currency) const;
    // True when a PIN hash is stored, even an empty one.
    [[nodiscard]] bool hasPin() const { return m_scenario.pinHash.has_value(); }
    // Whether the digest equals the stored PIN hash, compared in constant time.
    [[nodiscard]] bool pinHashMatches(std::string_view digest) const;
    [[nodiscard]] std::optional<EditRule> effectiveEditRule(const Item& item) const;
    // The item's share list read through the package; empty without a package or when the file
    // cannot be read.
    [[nodiscard]] std::vector<Share> shares(std::string_view itemId) const;

    // The cached amounts, or zero in the item's currency.
    [[nodiscard]] MonthQuarterYear mqy(const Item& item) const;
    // The yearly payments per share over the price per share (0.04 for 4 %); none when anything
    // it needs is missing or not positive.
    [[nodiscard]] std::optional<Decimal>
    dividendYield(const Item& item, const std::optional<MarketPrice>& price) const;
    [[nodiscard]] std::optional<PaymentCategory>
    defaultPaymentCategory(ItemSubtype subtype, std::string_view folderId) const;
    [[nodiscard]] std::unordered_map<std::string, std::int64_t> itemCountsPerTag() const;
    [[nodiscard]] std::unordered_map<std::string, std::set<std::string>>
    tagAssociations(const std::set<std::string>& itemIds) const;
    // Items with a word of the name (split at spaces) or the symbol beginning with the query,
    // regardless of case; ordered by name.
    [[nodiscard]] std::vector<ItemSearchResult> searchItems(std::string_view query) const;

    // The header becomes the given one, stamped.
    void updateScenario(const ScenarioInfo& info);
    // Removes the PIN, the default edit rule and every item's edit rule.
    void removePin();

    // ---- Recorded edits (ScenarioStoreUndo.cpp) ----

    using EditRecorder = std::function<void(StoreEdit)>;
    using ReloadHandler = std::function<void()>;
    enum class EditDirection : std::uint8_t { backward, forward };

    // From now on the end of every outermost operation or batch that changed what a user can see
    // hands the recorder what it did. Loading a whole scenario is no edit: it calls `reloaded`,
    // since the edits recorded before no longer describe the records. The store keeps a copy of
    // its lists to compare with while recording.
    void startRecordingEdits(EditRecorder recorder, ReloadHandler reloaded);
    void stopRecordingEdits();
    [[nodiscard]] bool isRecordingEdits() const { return m_editBaseline != nullptr; }
    // Puts back the records and share files from before the edit (backward) or after it
    // (forward), stamped now, as one change that is itself not recorded. Records matched by id,
    // so edits made since to other records stay.
    void applyEdit(const StoreEdit& edit, EditDirection direction);

    // ---- ShareStoreHost ----

    // The first item with the id. Through the index, except while a batch is open, when the list
    // is searched so that items added in the batch are found. The pointer is valid until the
    // next edit.
    [[nodiscard]] const Item* itemById(std::string_view itemId) const override;
    void setShareSummary(const std::optional<ShareSummary>& summary,
                         std::string_view itemId) override;
    void setShareHistory(ShareHistory history, std::string_view itemId) override;
    // Keeps the file's bytes from before the edit while edits are recorded.
    void shareFileWillChange(std::string_view itemId) override;
    // A new share editor for the item, bound to this store and its package (which may be absent).
    [[nodiscard]] ShareStore shareStore(const Item& item);

    // ---- Folder, item and payment edits (ScenarioStoreItems.cpp) ----

    void insertFolder(const Folder& folder);
    void updateFolder(const Folder& folder);
    // Removes the folder, its items (each with everything that refers to it) and its dashboards.
    void deleteFolder(std::string_view folderId);
    // Pairs with NaN orders are skipped; the folders are then ordered by sort order.
    void updateFolderSortOrders(const std::vector<FolderSortOrder>& orders);
    [[nodiscard]] double maxFolderSortOrder() const;

    void insertItem(const Item& item);
    void insertItem(Item&& item); // takes the item over instead of copying it
    // Makes room for as many more items, so that a bulk insert does not grow the list by
    // doubling and keep up to twice its room.
    void reserveItems(std::size_t additional);
    void insertItem(const Item& item, std::vector<Payment> payments);
    // Contributions are stored tax-advantaged, savings plans and withdrawals standard.
    void updateItem(const Item& item);
    void deleteItem(std::string_view itemId);
    void moveItem(std::string_view itemId, std::string_view toFolderId);

    void insertPayment(const Payment& payment, std::string_view itemId);
    void updatePayment(const Payment& payment, std::string_view itemId);
    // Ends the payment yesterday. Refused (nothing changes) when the payment begins after
    // yesterday, since a payment cannot end before it begins.
    void endPayment(const Payment& payment, const ItemIdentifier& item);
    void resumePayment(const Payment& payment, const ItemIdentifier& item);
    void deletePayment(std::string_view paymentId, std::string_view itemId);
    // Appends the items unstamped and hands each one's lots to its share store, all in one batch.
    // A ShareStoreError of a share file passes on, after the batch has been closed; the items
    // appended so far stay.
    void batchImportStockItems(const std::vector<StockItemImport>& imports);

    // ---- Dashboards, widgets, notice rules, merchants, projections (ScenarioStoreDashboards.cpp)

    void insertDashboard(const Dashboard& dashboard);
    void updateDashboard(const Dashboard& dashboard);
    void deleteDashboard(std::string_view dashboardId);
    void insertWidget(const DashboardWidget& widget);
    void updateWidget(const DashboardWidget& widget);
    void deleteWidget(std::string_view widgetId);
    // The first dashboard of no folder, made when there is none.
    Dashboard ensureMainDashboard(std::int64_t columnCount);

    void insertNoticeRule(const NoticeRule& rule);
    void updateNoticeRule(const NoticeRule& rule);
    void deleteNoticeRule(std::string_view ruleId);
    void snoozeRule(std::string_view ruleId, const Day& until);
    void clearSnooze(std::string_view ruleId);
    void dismissBillDue(std::string_view ruleId, const Day& referenceDay);
    void dismissTransferDue(std::string_view ruleId, const Day& referenceDay);
    void ensureBillDueRule(std::string_view itemId);
    void ensureDividendChangeRule(std::string_view itemId,
                                  const std::optional<Decimal>& lastSeenDividendValue);
    void ensureBalanceUpdateRule(std::string_view itemId, std::optional<std::int64_t> daysBefore);
    void ensureTransferDueRule(std::string_view itemId);
    [[nodiscard]] std::optional<NoticeRule> noticeRule(std::string_view itemId,
                                                       NoticeType type) const;
    [[nodiscard]] std::vector<NoticeRule> enabledNoticeRules(NoticeType type) const;

    void insertMerchant(const Merchant& merchant);
    void updateMerchant(const Merchant& merchant);
    void deleteMerchant(std::string_view merchantId);
    // The first merchant with an alias found in the lower-cased text; empty aliases match nothing.
    [[nodiscard]] std::optional<Merchant> merchant(std::string_view statementText) const;
    [[nodiscard]] std::vector<Merchant> merchantsForItem(std::string_view itemId) const;

    void insertProjection(const Projection& projection);
    void updateProjection(const Projection& projection);
    void deleteProjection(std::string_view projectionId);

    // ---- Tags (ScenarioStoreTags.cpp) ----

    // A tag named "New Tag" in the first unused palette colour; returns its id.
    std::string createTag(const TagKind& kind);
    void insertTag(const Tag& tag);
    void updateTag(const Tag& tag);
    // Moves the kind's tags at `offsets` (positions in the kind's list by sort order) before the
    // one at `destination`. Refused when an offset or the destination lies outside the list.
    void reorderTagsInCategory(const TagKind& kind, const std::set<std::size_t>& offsets,
                               std::size_t destination);
    void deleteTag(std::string_view tagId);
    void toggleTag(std::string_view tagId, const std::set<std::string>& itemIds);
    void setTags(std::string_view itemId, std::vector<std::string> tagIds);
    void toggleGroupByTag(std::string_view tagId, std::string_view folderId);
    void toggleGroupByCategory(const TagKind& kind, std::string_view folderId);
    void setGroupSortOrder(GroupSortOrder order, std::string_view folderId);
    // Category and owner tags carried by the folder's items, by sort order.
    [[nodiscard]] std::vector<Tag> groupByTags(std::string_view folderId) const;

private:
    class ChangeScope;
    friend class ChangeScope;

    [[nodiscard]] Instant now() const;
    [[nodiscard]] Day today() const;
    void assertOwnerThread() const;

    void announce(StoreField field);
    void deliverAnnouncements();
    void callChangeHandler();
    void endBatch();
    void plainStep();

    // The plain edits of a record list: append a copy, or replace the first record with the
    // same id; either stamps the record and announces the list's field.
    template <class T>
    void insertStamped(std::vector<T>& records, const T& record, StoreField field);
    template <class T, class IdOf>
    void replaceStamped(std::vector<T>& records, const T& record, IdOf idOf, StoreField field);

    void assignLists(const Scenario& scenario);
    void addTombstone(std::string_view id, Instant at);
    [[nodiscard]] MonthQuarterYear amountsOf(const Item& item, const Day& today) const;

    // Linear lookups of the first record with an id, as every edit finds its record. Finding an
    // item is the start of changing it (see itemsWillChange).
    [[nodiscard]] Item* findItem(std::string_view itemId);
    [[nodiscard]] Folder* findFolder(std::string_view folderId);
    [[nodiscard]] Tag* findTag(std::string_view tagId);
    [[nodiscard]] NoticeRule* findNoticeRule(std::string_view ruleId);

    // To be called before the item list changes, and before taking a place in it to change. The
    // indexes and the edit baseline refer to the list as it stands; the first change after they
    // were brought up to date keeps one shared copy of it for both, until the indexes are rebuilt
    // and the edit is finished. So a batch that adds thousands of items to a small list copies
    // only the small list. A list someone else holds (sharedItemsIn) is left as it is and serves
    // as that copy, and the change goes to a copy of it.
    void itemsWillChange();
    // The list the indexes were built from: the live list, or its copy once it has changed.
    [[nodiscard]] const std::vector<Item>& indexedItems() const {
        return m_indexedItemsBefore ? *m_indexedItemsBefore : *m_items;
    }

    void removeItemAndReferences(std::string_view itemId, Instant at);
    // Changes the first item with the id, stamps it and runs the item step; false when none.
    bool editItem(std::string_view itemId, const std::function<void(Item&)>& change);
    bool editNoticeRule(std::string_view ruleId, const std::function<void(NoticeRule&)>& change);
    void ensureNoticeRule(std::string_view itemId, NoticeType type,
                          const std::function<void(NoticeRule&)>& fill);
    void renumberTags();

    struct EditBaseline;
    // At the end of the outermost operation: compares the lists it announced with the copy,
    // brings the copy up to date and hands a visible edit to the recorder.
    void finishEdit();

    std::shared_ptr<const Clock> m_clock;
    std::thread::id m_ownerThread;

    ScenarioInfo m_scenario;
    std::vector<Folder> m_folders;
    std::shared_ptr<std::vector<Item>> m_items; // never null; shared by sharedItemsIn
    std::vector<Tag> m_tags;
    std::vector<Dashboard> m_dashboards;
    std::vector<NoticeRule> m_noticeRules;
    std::vector<Merchant> m_merchants;
    std::vector<Projection> m_projections;
    std::vector<Tombstone> m_tombstones;
    std::weak_ptr<DocumentPackage> m_documentPackage;
    // Places in indexedItems(); only the first item of an id takes part.
    std::unordered_map<std::string, std::size_t> m_itemById;
    std::unordered_map<std::string, Folder> m_folderById;
    std::unordered_map<std::string, std::vector<std::size_t>> m_itemsByFolderId;
    std::shared_ptr<const std::vector<Item>> m_indexedItemsBefore; // null: the live list
    std::unordered_map<std::string, std::shared_ptr<const std::vector<Tag>>> m_tagsByItemId;
    std::unordered_map<std::string, std::vector<NoticeRule>> m_noticeRulesByItemId;
    std::unordered_map<std::string, MonthQuarterYear> m_mqyCache;
    ChangeHandler m_documentChangeHandler;
    std::int64_t m_batchDepth = 0;

    // Announcements wait here until the outermost operation (or batch) ends.
    StoreFields m_pending;
    int m_scopeDepth = 0;
    std::vector<std::pair<ObserverId, Observer>> m_observers;
    ObserverId m_nextObserverId = 1;

    std::unique_ptr<EditBaseline> m_editBaseline;
    EditRecorder m_editRecorder;
    ReloadHandler m_reloadHandler;
    std::map<std::string, std::shared_ptr<const std::string>, std::less<>> m_shareFilesBefore;
    std::string m_editName;
    bool m_reloading = false;
    bool m_applyingEdit = false;
    bool m_automaticEdit = false;
};

} // namespace tallyfern
