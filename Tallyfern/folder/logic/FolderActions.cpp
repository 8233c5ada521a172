/*
 * Turns the folder page's commands on items into store changes, and works out what a row or
 * chooser shows for an item. The functions keep no state of their own; what they change goes
 * through the store passed in. Those that act on several items make their calls inside one
 * performBatchUpdates closure, while a single edit rule is written directly.
 */
#include "Tallyfern/folder/logic/FolderActions.h"

#include "Model/Payments/PaymentDescription.h"
#include "Model/Store/ScenarioStore.h"
#include "Tallyfern/folder/logic/FolderMenu.h"
#include "Tallyfern/folder/logic/FolderRows.h"

namespace tallyfern {

// The name must be read before the batch runs, because the item can't be looked up by id once it
// is deleted. An id the store doesn't find leaves the name unset, and the toast still counts it.
std::string deleteItems(ScenarioStore& store, const std::set<std::string>& itemIds) {
    std::optional<std::string> name;
    if (itemIds.size() == 1) {
        if (const auto item = store.item(*itemIds.begin())) {
            name = item->name;
        }
    }
    store.performBatchUpdates([&] {
        for (const std::string& itemId : itemIds) {
            store.deleteItem(itemId);
        }
    });
    return deletedToast(itemIds.size(), name);
}

std::string moveItems(ScenarioStore& store, const std::set<std::string>& itemIds,
                      const std::string& folderId) {
    // Stays as the wording of the toast when no folder has the given id; the moves are still
    // passed to the store.
    std::string folderName = "folder";
    for (const Folder& folder : store.folders()) {
        if (folder.folderId == folderId) {
            folderName = folder.name;
            break;
        }
    }
    store.performBatchUpdates([&] {
        for (const std::string& itemId : itemIds) {
            store.moveItem(itemId, folderId);
        }
    });
    return movedToast(itemIds.size(), folderName);
}

void setPaymentCategory(ScenarioStore& store, const std::set<std::string>& itemIds,
                        PaymentCategory category) {
    store.performBatchUpdates([&] {
        for (const std::string& itemId : itemIds) {
            // Ids the store doesn't find are skipped, so one stale selection doesn't stop the
            // rest.
            if (auto item = store.item(itemId)) {
                item->setPaymentCategory(category);
                store.updateItem(*item);
            }
        }
    });
}

void setEditRule(ScenarioStore& store, const std::string& itemId, std::optional<EditRule> rule) {
    if (auto item = store.item(itemId)) {
        item->editRule = rule;
        store.updateItem(*item);
    }
}

std::string createTagForItems(ScenarioStore& store, const std::set<std::string>& itemIds) {
    // Declared outside the closure so that the new id outlives the batch. The tag has to be
    // created first, since toggleTag needs its id; with no items the tag is created on its own.
    std::string tagId;
    store.performBatchUpdates([&] {
        tagId = store.createTag(TagKind::category(ItemSubtype::expense));
        if (!itemIds.empty()) {
            store.toggleTag(tagId, itemIds);
        }
    });
    return tagId;
}

std::vector<Item> itemsToOpen(const std::set<std::string>& ids,
                              std::span<const Item* const> pageItems) {
    std::vector<Item> items;
    // Walks the page and not the set, whose order is that of the id strings. Ids that aren't on
    // the page drop out, and the items are copied, so the result doesn't depend on the page's
    // pointers.
    for (const Item* item : pageItems) {
        if (ids.contains(item->itemId)) {
            items.push_back(*item);
        }
    }
    return items;
}

ChooserLabel chooserLabel(const Item& item) {
    // An investment whose symbol is missing or empty falls through to the name alone.
    if (item.isInvestmentWithSymbol() && item.symbol && !item.symbol->empty()) {
        return {*item.symbol, item.name};
    }
    return {"", item.name};
}

std::optional<PinnedAmount> pinnedAmount(const Item& item, const ScenarioStore& store,
                                         MonthQuarterYear::Column period, const Day& today) {
    // Points into item.payments, so it is good only while the item is unchanged. With three
    // payments of which one is active today, that one's own amount is shown; with two active,
    // their frequencies may differ, so the store's total for the period is used.
    std::vector<const Payment*> active;
    for (const Payment& payment : item.payments) {
        if (payment.isActive(today)) {
            active.push_back(&payment);
        }
    }
    if (active.empty()) {
        return std::nullopt;
    }
    if (active.size() == 1) {
        const PaymentDescription description(*active.front(), item.currency);
        // A lone payment without an amount per occurrence shows as 0; only an item with no active
        // payment gives nothing.
        return PinnedAmount{description.perOccurrenceAmount().value_or(Decimal(0)),
                            description.frequencyLowResolutionLabel()};
    }
    return PinnedAmount{store.mqy(item).column(period), std::string(periodTitle(period))};
}

} // namespace tallyfern
