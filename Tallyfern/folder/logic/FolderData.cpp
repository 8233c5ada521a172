/*
 * Turns a folder id into the finished data of its page. The store's item pointers are split into
 * listed and pinned parts, and the later steps that look at items read only the listed part:
 * shared type, total, groups, data-driven columns and icons. The shared type and the data-driven
 * columns have to be known before the view settings are loaded, because the loader takes both. The
 * folder editor uses the same plan-item test when it picks items for the tax change.
 */
#include "Tallyfern/folder/logic/FolderData.h"

#include "Model/Store/ScenarioStore.h"

#include <algorithm>

namespace tallyfern {
namespace {

Decimal totalMarketValueOf(std::span<const Item* const> items, const FolderQuotes& quotes) {
    std::set<Currency> currencies;
    for (const Item* item : items) {
        currencies.insert(item->currency);
    }
    Decimal total;
    // Amounts in different currencies cannot be added up without a rate, so a mix leaves the total
    // at its starting value.
    if (currencies.size() > 1) {
        return total;
    }
    for (const Item* item : items) {
        // Absolute values are summed, so 100 and -40 give 140, not 60; an item without a value
        // adds nothing.
        total += item->value(quotes.marketPrice(*item)).value_or(Decimal(0)).abs();
    }
    return total;
}

} // namespace

bool isPinnedSubtype(ItemSubtype subtype) {
    return subtype == ItemSubtype::contribution || subtype == ItemSubtype::savingsPlan ||
           subtype == ItemSubtype::withdrawal;
}

FolderData FolderData::build(const std::string& folderId, const ScenarioStore& store,
                             const FolderQuotes& quotes, const Defaults& defaults,
                             const std::function<bool(const Item&)>& hasIcon,
                             const std::string& localeId) {
    FolderData data;
    data.folderId = folderId;
    data.folder = store.folder(folderId);
    ScenarioStore::SharedItems items = store.sharedItemsIn(folderId);
    // The pointers in m_items refer to elements of this list, so the two are kept together for as
    // long as the data lives.
    data.m_list = std::move(items.list);
    data.m_items = std::move(items.items);
    // The plan items last, both parts in the store's order.
    const auto pinnedFrom =
        std::stable_partition(data.m_items.begin(), data.m_items.end(),
                              [](const Item* item) { return !isPinnedSubtype(item->subtype); });
    // With five items of which two are plan items, the partition point is at index 3, so the first
    // three are listed and the rest pinned.
    data.m_listCount = static_cast<std::size_t>(pinnedFrom - data.m_items.begin());
    // This is a view into m_items, not a copy: reordering or resizing m_items after this point
    // would upset the steps below.
    const std::span<const Item* const> listed = data.listItems();
    if (!listed.empty()) {
        const ItemType first = itemType(listed.front()->subtype);
        const bool shared = std::all_of(listed.begin(), listed.end(), [&](const Item* item) {
            return itemType(item->subtype) == first;
        });
        if (shared) {
            data.homogeneousItemType = first;
        }
    }
    data.totalMarketValue = totalMarketValueOf(listed, quotes);

    const std::vector<GroupBySelection> selections =
        data.folder ? data.folder->groupBySelections : std::vector<GroupBySelection>{};
    const std::vector<std::string> pickedIds = TagGrouping::tagIds(store.tags(), selections);
    data.resolvedGroupByTagIds = {pickedIds.begin(), pickedIds.end()};
    std::vector<const Item*> listedItems(listed.begin(), listed.end());
    if (pickedIds.empty()) {
        data.tagUngroupedItems = std::move(listedItems);
        // Only a mixed folder gets category groups; with a single type the flat ungrouped list is
        // enough.
        if (!data.homogeneousItemType && !listed.empty()) {
            data.typeGroups = ItemCategoryGroup::groups(listed, localeId);
        }
    } else if (!listed.empty()) {
        auto groups = TagGroup<const Item*>::groups(
            listedItems, store.tags(), selections,
            [](const Item* item) -> const std::vector<std::string>& { return item->tagIds; });
        for (auto& group : groups) {
            if (group.tagIds.empty()) {
                if (data.tagUngroupedItems.empty()) {
                    data.tagUngroupedItems = std::move(group.elements);
                }
            } else {
                data.tagGroups.push_back(std::move(group));
            }
        }
    }

    const bool anyNav = std::any_of(listed.begin(), listed.end(),
                                    [](const Item* item) { return item->navSymbol.has_value(); });
    if (anyNav) {
        data.dataDrivenColumns = {FolderColumn::navPremium};
    }
    // A folder that holds nothing but plan items counts as empty here.
    data.isEmpty = listed.empty();
    // The test of hasIcon comes first because calling an empty std::function throws.
    data.showFavicons = hasIcon && std::any_of(listed.begin(), listed.end(),
                                               [&](const Item* item) { return hasIcon(*item); });
    data.customization = FolderCustomization::load(defaults, folderId, data.dataDrivenColumns,
                                                   data.homogeneousItemType);
    data.columns = FolderColumns::forItemType(data.homogeneousItemType);
    return data;
}

} // namespace tallyfern
