#pragma once

// The six well-known kinds of folder, recognised from a folder's name alone (never stored, so a
// rename can change it). A template gives the folder page's empty state, the item type a new item
// starts with in an empty folder, and the symbol and colour of a new folder named after it.
//
// Matching trims spaces and tabs (not line breaks), ignores letter case (full Unicode lower-case
// mapping) and compares canonically equivalent texts as equal; names win over aliases, and there
// is no prefix or plural matching.

#include "Model/Records/ColorSetting.h"
#include "Model/Records/Folder.h"
#include "Model/Records/ItemSubtype.h"
#include "Model/Records/ItemType.h"
#include "Model/Records/SymbolSetting.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyfern {

enum class FolderTemplate : std::uint8_t { income, expenses, accounts, investments, debt, assets };
inline constexpr std::array<FolderTemplate, 6> kAllFolderTemplates{
    FolderTemplate::income,      FolderTemplate::expenses, FolderTemplate::accounts,
    FolderTemplate::investments, FolderTemplate::debt,     FolderTemplate::assets};

// The texts of a folder page's empty state.
struct EmptyFolderTexts {
    std::string title;
    std::string message;
    std::string addButtonTitle;
    // A system symbol name ("tray" for a folder without a template).
    std::string systemSymbol;
};

[[nodiscard]] std::optional<FolderTemplate> folderTemplate(std::string_view folderName);
[[nodiscard]] FolderTemplate folderTemplate(ItemSubtype subtype);
[[nodiscard]] std::string_view name(FolderTemplate folderTemplate);
[[nodiscard]] const std::vector<std::string_view>& aliases(FolderTemplate folderTemplate);
[[nodiscard]] SymbolSetting symbol(FolderTemplate folderTemplate);
[[nodiscard]] ColorSetting color(FolderTemplate folderTemplate);
[[nodiscard]] ItemType itemType(FolderTemplate folderTemplate);
[[nodiscard]] EmptyFolderTexts emptyTexts(std::optional<FolderTemplate> folderTemplate);
// The first folder, by ascending sort order (stable), whose name matches the subtype's template.
[[nodiscard]] std::optional<std::string> defaultFolderId(ItemSubtype subtype,
                                                         const std::vector<Folder>& folders);

} // namespace tallyfern
