#include "Tallyfern/folder/logic/FolderData.h"

#include "Model/Store/ScenarioStore.h"

#include <algorithm>

namespace tallyfern {
namespace {

Decimal totalMarketValueOf(const std::vector<Item>& items, const FolderQuotes& quotes) {
    std::set<Currency> currencies;
    for (const Item& item : items) {
        currencies.insert(item.currency);
    }
    Decimal total;
    if (currencies.size() > 1) {
        return total;
    }
    for (const Item& item : items) {
        total += item.value(quotes.marketPrice(item)).value_or(Decimal(0)).abs();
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
    std::vector<Item> items = store.itemsIn(folderId);
    data.listItems.reserve(items.size());
    for (Item& item : items) {
        (isPinnedSubtype(item.subtype) ? data.pinnedItems : data.listItems)
            .push_back(std::move(item));
    }
    if (!data.listItems.empty()) {
        const ItemType first = itemType(data.listItems.front().subtype);
        const bool shared =
            std::all_of(data.listItems.begin(), data.listItems.end(),
                        [&](const Item& item) { return itemType(item.subtype) == first; });
        if (shared) {
            data.homogeneousItemType = first;
        }
    }
    data.totalMarketValue = totalMarketValueOf(data.listItems, quotes);

    const std::vector<GroupBySelection> selections =
        data.folder ? data.folder->groupBySelections : std::vector<GroupBySelection>{};
    const std::vector<std::string> pickedIds = TagGrouping::tagIds(store.tags(), selections);
    data.resolvedGroupByTagIds = {pickedIds.begin(), pickedIds.end()};
    if (pickedIds.empty()) {
        data.tagUngroupedItems = data.listItems;
        if (!data.homogeneousItemType && !data.listItems.empty()) {
            data.typeGroups = ItemCategoryGroup::groups(data.listItems, localeId);
        }
    } else if (!data.listItems.empty()) {
        auto groups = TagGroup<Item>::groups(data.listItems, store.tags(), selections,
                                             [](const Item& item) { return item.tagIds; });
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

    const bool anyNav = std::any_of(data.listItems.begin(), data.listItems.end(),
                                    [](const Item& item) { return item.navSymbol.has_value(); });
    if (anyNav) {
        data.dataDrivenColumns = {FolderColumn::navPremium};
    }
    data.isEmpty = data.listItems.empty();
    data.showFavicons =
        hasIcon && std::any_of(data.listItems.begin(), data.listItems.end(), hasIcon);
    data.customization = FolderCustomization::load(defaults, folderId, data.dataDrivenColumns,
                                                   data.homogeneousItemType);
    data.columns = FolderColumns::forItemType(data.homogeneousItemType);
    return data;
}

std::vector<Item> FolderData::pageItems() const {
    std::vector<Item> items = listItems;
    items.insert(items.end(), pinnedItems.begin(), pinnedItems.end());
    return items;
}

} // namespace tallyfern
