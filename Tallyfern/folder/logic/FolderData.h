#pragma once

// Everything the folder page shows about one folder, derived in one pass from the store, the
// cached quotes and the user's view settings: the listed items and the pinned plan items, the
// type they share, their tag or category groups, their total market value, the data-driven
// columns they supply, and the folder's view settings and column set. A plain value, built afresh
// on every drawing; it changes nothing. An id that names no folder gives an empty folder.

#include "Model/Pipelines/TagGroup.h"
#include "Model/Records/Folder.h"
#include "Model/Records/Item.h"
#include "Platform/Decimal.h"
#include "Platform/Defaults.h"
#include "Tallyfern/components/logic/ItemCategory.h"
#include "Tallyfern/folder/logic/FolderCustomization.h"
#include "Tallyfern/folder/logic/FolderQuotes.h"

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tallyfern {

class ScenarioStore;

struct FolderData {
    std::string folderId;
    std::optional<Folder> folder;
    std::vector<Item> listItems;
    std::vector<Item> pinnedItems;
    std::optional<ItemType> homogeneousItemType;
    bool isEmpty = true;
    bool showFavicons = false;
    Decimal totalMarketValue;
    std::vector<TagGroup<Item>> tagGroups;
    std::vector<Item> tagUngroupedItems;
    // A mixed folder that is not grouped: its listed items by interface category.
    std::vector<ItemCategoryGroup> typeGroups;
    std::set<std::string> resolvedGroupByTagIds;
    std::set<FolderColumn> dataDrivenColumns;
    FolderCustomization customization;
    std::optional<FolderColumns> columns;

    // `hasIcon` tells whether a listed item shows an institution icon; absent means none does.
    [[nodiscard]] static FolderData build(const std::string& folderId, const ScenarioStore& store,
                                          const FolderQuotes& quotes, const Defaults& defaults,
                                          const std::function<bool(const Item&)>& hasIcon = {},
                                          const std::string& localeId = "en_US");

    // The listed items followed by the pinned ones: the page's items for opening and menus.
    [[nodiscard]] std::vector<Item> pageItems() const;
};

// The plan subtypes, shown pinned above the folder's list.
[[nodiscard]] bool isPinnedSubtype(ItemSubtype subtype);

} // namespace tallyfern
