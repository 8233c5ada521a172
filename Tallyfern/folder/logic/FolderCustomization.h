#pragma once

// A folder's view settings, kept per folder in the user's defaults (never in the document): the
// layout, the columns the user switched on, off or muted, and the table's sort. Stored as compact
// JSON under "folderCustomization." followed by the folder id.
//
// Policies:
// - Reading never fails: no value, or a value that is not exactly the stored form (not JSON, a
//   required key missing, an unknown mode or column, a wrong type), gives the defaults silently;
//   the next save replaces it.
// - A folder of one item type without a stored sort column sorts by its kind's default column,
//   descending.
// - `dataDrivenColumns` is no preference: it is the data-driven columns the folder's items supply
//   right now, attached on every load and never stored.

#include "Platform/Defaults.h"
#include "Tallyfern/folder/logic/FolderColumns.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tallyfern {

struct FolderCustomization {
    FolderDisplayMode displayMode = FolderDisplayMode::automatic;
    std::set<FolderColumn> shownColumns;
    std::set<FolderColumn> hiddenColumns;
    std::set<FolderColumn> mutedColumns;
    std::optional<FolderColumn> sortColumn;
    std::optional<bool> sortAscending;
    std::set<FolderColumn> dataDrivenColumns;

    [[nodiscard]] static std::string defaultsKey(const std::string& folderId);
    [[nodiscard]] static FolderCustomization load(const Defaults& defaults,
                                                  const std::string& folderId,
                                                  std::set<FolderColumn> dataDrivenColumns,
                                                  std::optional<ItemType> itemType);
    void save(Defaults& defaults, const std::string& folderId) const;

    // The stored form; `fromJson` gives nothing for anything but that form.
    [[nodiscard]] std::string toJson() const;
    [[nodiscard]] static std::optional<FolderCustomization> fromJson(const std::string& text);

    // The columns the table shows, in the set's order.
    [[nodiscard]] std::vector<FolderColumn> visibleColumns(const FolderColumns& set) const;
    // The shown columns that are not always visible.
    [[nodiscard]] std::set<FolderColumn> toggleableColumns(const FolderColumns& set) const;
    // Identity text of the table layout; a change of it asks for a fresh table.
    [[nodiscard]] std::string viewIdentity(const std::optional<FolderColumns>& set) const;
    [[nodiscard]] ColumnEmphasis emphasis(FolderColumn column, const FolderColumns& set) const;
    void setEmphasis(ColumnEmphasis emphasis, FolderColumn column, const FolderColumns& set);

    friend bool operator==(const FolderCustomization&, const FolderCustomization&) = default;
};

} // namespace tallyfern
