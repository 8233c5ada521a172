#pragma once

// The column set of one kind of folder: which columns its table can have (in display order),
// which can never be switched off, which exist only when the folder's items supply their data,
// and the sort used when the user has chosen none. Folders of several item types, or none, have
// no column set.

#include "Model/Records/ItemType.h"
#include "Tallyfern/folder/logic/FolderColumn.h"

#include <optional>
#include <set>
#include <vector>

namespace tallyfern {

struct FolderColumns {
    std::vector<FolderColumn> columns;
    std::set<FolderColumn> alwaysVisible;
    std::set<FolderColumn> dataDriven;
    FolderColumn defaultSortColumn = FolderColumn::name;
    bool defaultSortAscending = false;

    [[nodiscard]] static FolderColumns forItemType(ItemType type);
    [[nodiscard]] static std::optional<FolderColumns> forItemType(std::optional<ItemType> type);
    // The columns a user may switch: neither always visible nor data-driven, in order.
    [[nodiscard]] std::vector<FolderColumn> configurableColumns() const;

    friend bool operator==(const FolderColumns&, const FolderColumns&) = default;
};

} // namespace tallyfern
