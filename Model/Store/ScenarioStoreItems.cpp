// Folder, item and payment edits of the scenario store, with the cascade that removes an item and
// everything that refers to it.

#include "Model/Store/DocumentPackage.h"
#include "Model/Store/ScenarioStore.h"
#include "Model/Store/ScenarioStoreInternal.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

namespace tallyfern {

namespace {

// Sort orders read from a file may be NaN; they sort after every number (and as equals among
// themselves), which keeps the comparison a strict weak order.
bool sortsBefore(double a, double b) {
    // With a plain a < b, NaN would tie with both 1 and 2 although 1 sorts before 2, which a sort
    // may not be given. Here 1 sorts before NaN, NaN never sorts before 1, and two NaNs tie.
    if (std::isnan(a)) {
        return false;
    }
    return std::isnan(b) || a < b;
}

// The payment with another end, or none when that would break a payment's rules.
std::optional<Payment> withEnd(const Payment& payment, std::optional<Day> end) {
    // Rebuilt through the constructor so that the new end is checked against the payment's other
    // values; InvalidPayment means the combination is not allowed.
    try {
        Payment changed(payment.paymentId(), payment.purpose(), payment.begin(), end,
                        payment.occurs(), payment.shares(), payment.basis(), payment.amount(),
                        payment.units());
        // The label and notes are not constructor arguments and would be lost without these two
        // calls.
        changed.setUnitsLabel(payment.unitsLabel());
        changed.setNotes(payment.notes());
        return changed;
    } catch (const InvalidPayment&) {
        return std::nullopt;
    }
}

// Contributions go into tax-advantaged accounts; savings plans and withdrawals move standard
// money.
AccountTaxStatus storedTaxStatus(const Item& item) {
    // For these subtypes the subtype decides the tax status and the item's own value is ignored;
    // other subtypes keep what they carry.
    switch (item.subtype) {
    case ItemSubtype::contribution:
        return AccountTaxStatus::taxAdvantaged;
    case ItemSubtype::savingsPlan:
    case ItemSubtype::withdrawal:
        return AccountTaxStatus::standardDefault;
    default:
        return item.taxStatus;
    }
}

} // namespace

// ---- Folders ----

void ScenarioStore::insertFolder(const Folder& folder) {
    // Appended at the end whatever its sortOrder; only updateFolderSortOrders puts the list in
    // order.
    insertStamped(m_folders, folder, StoreField::folders);
}

void ScenarioStore::updateFolder(const Folder& folder) {
    replaceStamped(
        m_folders, folder, [](const Folder& f) -> const std::string& { return f.folderId; },
        StoreField::folders);
}

void ScenarioStore::deleteFolder(std::string_view folderId) {
    ChangeScope scope(*this);
    // One instant for the whole cascade, so all its deletion records carry the same time.
    const Instant at = now();
    // Ids are collected first because removeItemAndReferences erases from the list being walked.
    // Each id is kept once, as one call removes every item that has it.
    std::vector<std::string> itemIds;
    for (const Item& item : *m_items) {
        if (item.folderId == folderId &&
            std::find(itemIds.begin(), itemIds.end(), item.itemId) == itemIds.end()) {
            itemIds.push_back(item.itemId);
        }
    }
    for (const std::string& itemId : itemIds) {
        addTombstone(itemId, at);
        removeItemAndReferences(itemId, at);
    }
    // Collected as copies for the same reason: erasing while walking m_dashboards would break the
    // loop, and the id must outlive its dashboard.
    std::vector<std::string> dashboardIds;
    for (const Dashboard& dashboard : m_dashboards) {
        if (dashboard.folderId && *dashboard.folderId == folderId &&
            std::find(dashboardIds.begin(), dashboardIds.end(), dashboard.dashboardId) ==
                dashboardIds.end()) {
            dashboardIds.push_back(dashboard.dashboardId);
        }
    }
    for (const std::string& dashboardId : dashboardIds) {
        addTombstone(dashboardId, at);
        std::erase_if(m_dashboards,
                      [&](const Dashboard& d) { return d.dashboardId == dashboardId; });
        announce(StoreField::dashboards);
    }
    addTombstone(folderId, at);
    std::erase_if(m_folders, [&](const Folder& f) { return f.folderId == folderId; });
    announce(StoreField::folders);
    // Items may have gone too, so this ends in commitChanges rather than the plainStep used by
    // edits of folders alone.
    commitChanges();
}

void ScenarioStore::updateFolderSortOrders(const std::vector<FolderSortOrder>& orders) {
    ChangeScope scope(*this);
    const Instant at = now();
    for (const FolderSortOrder& order : orders) {
        // A NaN order is skipped and the folder keeps its old place; an id with no folder is
        // ignored as well.
        if (std::isnan(order.sortOrder)) {
            continue;
        }
        if (Folder* folder = findFolder(order.folderId)) {
            folder->sortOrder = order.sortOrder;
            folder->modified = at;
        }
    }
    // Stable, so folders with equal orders keep their relative places: A=2, B=1, C=2 becomes B, A,
    // C. Folders whose stored order is NaN end up last.
    std::stable_sort(m_folders.begin(), m_folders.end(), [](const Folder& a, const Folder& b) {
        return sortsBefore(a.sortOrder, b.sortOrder);
    });
    announce(StoreField::folders);
    plainStep();
}

double ScenarioStore::maxFolderSortOrder() const {
    assertOwnerThread();
    // Tells "nothing seen yet" from a real maximum of 0. With orders -3 and -1 the result is -1,
    // not the starting 0; with no folders, or only NaN orders, it is 0.
    bool any = false;
    double maximum = 0;
    for (const Folder& folder : m_folders) {
        if (!std::isnan(folder.sortOrder) && (!any || folder.sortOrder > maximum)) {
            maximum = folder.sortOrder;
            any = true;
        }
    }
    return maximum;
}

// ---- Items ----

bool ScenarioStore::editItem(std::string_view itemId, const std::function<void(Item&)>& change) {
    Item* item = findItem(itemId);
    if (item == nullptr) {
        return false;
    }
    change(*item);
    // Set after the change, which may assign a whole item and with it an old time.
    item->modified = now();
    announce(StoreField::items);
    itemDidChange(std::string(itemId));
    return true;
}

void ScenarioStore::insertItem(const Item& item) {
    insertItem(Item(item));
}

void ScenarioStore::insertItem(Item&& item) {
    ChangeScope scope(*this);
    item.modified = now();
    // Copied now because the item is moved from before itemDidChange needs its id.
    const std::string itemId = item.itemId;
    // Must come before the list is touched, since the list may be shared with a copy that others
    // still read.
    itemsWillChange();
    m_items->push_back(std::move(item));
    announce(StoreField::items);
    itemDidChange(itemId);
}

void ScenarioStore::reserveItems(std::size_t additional) {
    assertOwnerThread();
    itemsWillChange(); // a held list must not move
    // Only makes room: with 100 items and 50 more expected, capacity becomes at least 150. The
    // items stay the same, so nothing is announced.
    m_items->reserve(m_items->size() + additional);
}

void ScenarioStore::insertItem(const Item& item, std::vector<Payment> payments) {
    Item withPayments = item;
    // Replaces any payments the item already carries; the two lists are not merged.
    withPayments.payments = std::move(payments);
    insertItem(std::move(withPayments));
}

void ScenarioStore::updateItem(const Item& item) {
    ChangeScope scope(*this);
    editItem(item.itemId, [&](Item& stored) {
        stored = item;
        // Has to follow the assignment above, which copies the caller's tax status over the stored
        // one.
        stored.taxStatus = storedTaxStatus(item);
    });
}

void ScenarioStore::deleteItem(std::string_view itemId) {
    ChangeScope scope(*this);
    // The view may point into the item about to be removed, so the id is copied for use after the
    // removal.
    const std::string id(itemId);
    const Instant at = now();
    addTombstone(id, at);
    removeItemAndReferences(id, at);
    itemDidChange(id);
}

void ScenarioStore::moveItem(std::string_view itemId, std::string_view toFolderId) {
    ChangeScope scope(*this);
    Item* item = findItem(itemId);
    if (item == nullptr) {
        return;
    }
    // The target folder is not looked up, so the caller must pass the id of an existing one.
    item->folderId = std::string(toFolderId);
    item->modified = now();
    announce(StoreField::items);
    plainStep();
}

// Removes the item and clears or removes what refers to it. Callers hold the ChangeScope, record
// the item's own tombstone and finish with the change step. Rules, projections and widgets that
// refer to the item are removed; linked items and merchants stay and only lose the link.
void ScenarioStore::removeItemAndReferences(std::string_view itemId, Instant at) {
    // What goes with the item leaves deletion records too: without them, merging with a copy
    // made before the deletion would bring the rules and widgets back, pointing at no item.
    for (const NoticeRule& rule : m_noticeRules) {
        if (rule.itemId == itemId) {
            addTombstone(rule.ruleId, at);
        }
    }
    // Erased only after the loop above has read the rule ids for their tombstones.
    std::erase_if(m_noticeRules, [&](const NoticeRule& rule) { return rule.itemId == itemId; });
    announce(StoreField::noticeRules);

    const auto refersToItem = [&](const Projection& projection) {
        // Null when the projection is not about an item, so such projections are kept.
        const std::string* projected = projection.itemId();
        return projected != nullptr && *projected == itemId;
    };
    for (const Projection& projection : m_projections) {
        if (refersToItem(projection)) {
            addTombstone(projection.projectionId, at);
        }
    }
    std::erase_if(m_projections, refersToItem);
    announce(StoreField::projections);

    // Walked by index, with m_items read afresh each time, so the loop stays valid even if
    // itemsWillChange puts another list behind the pointer.
    for (std::size_t place = 0; place < m_items->size(); ++place) {
        if (const auto& linked = (*m_items)[place].linkedItemId; linked && *linked == itemId) {
            itemsWillChange();
            // Not stamped: the link went with the other item.
            (*m_items)[place].linkedItemId.reset();
            announce(StoreField::items);
        }
    }

    const Instant unlinkedAt = now();
    for (Merchant& merchant : m_merchants) {
        if (merchant.itemId && *merchant.itemId == itemId) {
            merchant.itemId.reset();
            merchant.modified = unlinkedAt;
            announce(StoreField::merchants);
        }
    }

    const auto showsItem = [&](const DashboardWidget& widget) {
        return widget.itemId && *widget.itemId == itemId;
    };
    for (Dashboard& dashboard : m_dashboards) {
        for (const DashboardWidget& widget : dashboard.widgets) {
            if (showsItem(widget)) {
                addTombstone(widget.widgetId, at);
            }
        }
        if (std::erase_if(dashboard.widgets, showsItem) > 0) {
            announce(StoreField::dashboards);
        }
    }

    const auto isRemoved = [&](const Item& item) { return item.itemId == itemId; };
    // Checked first, so that itemsWillChange is not called when there is no such item to erase.
    if (std::any_of(m_items->begin(), m_items->end(), isRemoved)) {
        itemsWillChange();
        std::erase_if(*m_items, isRemoved);
    }
    announce(StoreField::items);

    // The store does not own the package; once it is gone the lock gives null and there are no
    // share files to remove.
    if (const auto package = m_documentPackage.lock()) {
        shareFileWillChange(itemId);
        package->removeShares(itemId);
    }
}

// ---- Payments ----

void ScenarioStore::insertPayment(const Payment& payment, std::string_view itemId) {
    ChangeScope scope(*this);
    // Appended without checking for a payment with the same id. An unknown item makes this a
    // no-op.
    editItem(itemId, [&](Item& item) { item.payments.push_back(payment); });
}

void ScenarioStore::updatePayment(const Payment& payment, std::string_view itemId) {
    ChangeScope scope(*this);
    // The payment is looked up before editItem runs, because editItem stamps and announces the
    // item whatever its change does. An unknown payment thus leaves the item untouched.
    Item* item = findItem(itemId);
    if (item == nullptr) {
        return;
    }
    const auto stored =
        std::find_if(item->payments.begin(), item->payments.end(),
                     [&](const Payment& p) { return p.paymentId() == payment.paymentId(); });
    if (stored == item->payments.end()) {
        return;
    }
    // Kept as an index because editItem finds the item again, and an iterator from this first
    // lookup need not belong to what it finds.
    const auto index = stored - item->payments.begin();
    editItem(itemId, [&](Item& edited) { edited.payments[index] = payment; });
}

void ScenarioStore::endPayment(const Payment& payment, const ItemIdentifier& item) {
    ChangeScope scope(*this);
    // The end is a payment's last day. Ended on 10 March, a payment gets 9 March as its end; one
    // that began on 9 March keeps that single day, and one beginning on 10 March is left alone.
    const Day yesterday = today().previous();
    if (payment.begin() && yesterday < *payment.begin()) {
        return; // it has not begun: ending it yesterday would end it before it begins
    }
    // Built from the caller's payment, not the stored one, so its other fields are written back
    // too. If the new end is not allowed, nothing changes.
    if (const auto ended = withEnd(payment, yesterday)) {
        updatePayment(*ended, item.value);
    }
}

void ScenarioStore::resumePayment(const Payment& payment, const ItemIdentifier& item) {
    ChangeScope scope(*this);
    // No end means the payment runs on; the old end is not kept anywhere.
    if (const auto resumed = withEnd(payment, std::nullopt)) {
        updatePayment(*resumed, item.value);
    }
}

void ScenarioStore::deletePayment(std::string_view paymentId, std::string_view itemId) {
    ChangeScope scope(*this);
    editItem(itemId, [&](Item& item) {
        std::erase_if(item.payments, [&](const Payment& p) { return p.paymentId() == paymentId; });
    });
}

// ---- Share summaries and histories ----

const Item* ScenarioStore::itemById(std::string_view itemId) const {
    assertOwnerThread();
    // Within a batch the list itself is searched, so the answer does not depend on the index
    // keeping up with each edit.
    if (m_batchDepth > 0) {
        return store_detail::findFirst(
            std::as_const(*m_items), itemId,
            [](const Item& i) -> const std::string& { return i.itemId; });
    }
    const auto found = m_itemById.find(std::string(itemId));
    // The index holds positions in indexedItems(), so they must not be used on m_items. The
    // pointer leads into the store's list and should not be kept across an edit.
    return found == m_itemById.end() ? nullptr : &indexedItems()[found->second];
}

void ScenarioStore::setShareSummary(const std::optional<ShareSummary>& summary,
                                    std::string_view itemId) {
    ChangeScope scope(*this);
    // An empty optional clears the stored summary.
    editItem(itemId, [&](Item& item) { item.summary = summary; });
}

void ScenarioStore::setShareHistory(ShareHistory history, std::string_view itemId) {
    ChangeScope scope(*this);
    editItem(itemId, [&](Item& item) { item.shareHistory = history; });
}

} // namespace tallyfern
