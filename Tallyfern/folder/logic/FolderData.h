#pragma once

// Everything the folder page shows about one folder, derived in one pass from the store, the
// cached quotes and the user's view settings: the listed items and the pinned plan items, the
// type they share, their tag or category groups, their total market value, the data-driven
// columns they supply, and the folder's view settings and column set. Built afresh on every
// drawing; it changes nothing. An id that names no folder gives an empty folder.
//
// The folder's items are not copied, as a folder may hold tens of thousands of them: the data
// keeps the store's list of items as it was read (the store changes a copy while someone holds
// it) and points into it, as do the groups.

#include "Model/Pipelines/TagGroup.h"
#include "Model/Records/Folder.h"
#include "Model/Records/Item.h"
#include "Platform/Decimal.h"
#include "Platform/Defaults.h"
#include "Tallyfern/components/logic/ItemCategory.h"
#include "Tallyfern/folder/logic/FolderCustomization.h"
#include "Tallyfern/folder/logic/FolderQuotes.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace tallyfern {

class ScenarioStore;

struct FolderData {
    std::string folderId;
    std::optional<Folder> folder;
    std::optional<ItemType> homogeneousItemType;
    bool isEmpty = true;
    bool showFavicons = false;
    Decimal totalMarketValue;
    // The groups and the ungrouped items are listItems().
    std::vector<TagGroup<const Item*>> tagGroups;
    std::vector<const Item*> tagUngroupedItems;
    // A mixed folder that is not grouped: its listed items by interface category.
    std::vector<ItemCategoryGroup> typeGroups;
    std::set<std::string> resolvedGroupByTagIds;
    std::set<FolderColumn> dataDrivenColumns;
    FolderCustomization customization;
    std::optional<FolderColumns> columns;

    // `hasIcon` tells whether a listed item shows an institution icon; absent means none does.
    // Names sort in the order of the locale `localeId` (the user's).
    [[nodiscard]] static FolderData build(const std::string& folderId, const ScenarioStore& store,
                                          const FolderQuotes& quotes, const Defaults& defaults,
                                          const std::function<bool(const Item&)>& hasIcon,
                                          const std::string& localeId);

    // The listed items followed by the pinned ones: the page's items for opening and menus.
    [[nodiscard]] std::span<const Item* const> pageItems() const { return m_items; }
    // The items the page lists, in the store's order.
    [[nodiscard]] std::span<const Item* const> listItems() const {
        return std::span<const Item* const>(m_items).first(m_listCount);
    }
    // The plan items pinned above the list, in the store's order.
    [[nodiscard]] std::span<const Item* const> pinnedItems() const {
        return std::span<const Item* const>(m_items).subspan(m_listCount);
    }

private:
    std::shared_ptr<const std::vector<Item>> m_list; // what m_items point into
    std::vector<const Item*> m_items;
    std::size_t m_listCount = 0;
};

// The plan subtypes, shown pinned above the folder's list.
[[nodiscard]] bool isPinnedSubtype(ItemSubtype subtype);

} // namespace tallyfern
