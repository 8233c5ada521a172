#pragma once

// The vocabulary of a folder's tables: the layout choice, the sixteen columns any folder table can
// have, and the emphasis the folder editor gives a column. Each is stored (in the user's view
// settings) by its case name.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tallyfern {

enum class FolderDisplayMode : std::uint8_t { automatic, card, table };
inline constexpr std::array<FolderDisplayMode, 3> kAllFolderDisplayModes{
    FolderDisplayMode::automatic, FolderDisplayMode::card, FolderDisplayMode::table};
// "auto", "card", "table".
[[nodiscard]] std::string_view code(FolderDisplayMode mode);
[[nodiscard]] std::optional<FolderDisplayMode> folderDisplayModeFromCode(std::string_view text);

enum class FolderColumn : std::uint8_t {
    tags,
    name,
    value,
    payment,
    symbol,
    shares,
    nav,
    navPremium,
    price,
    change,
    yield,
    allocation,
    avgCost,
    costBasis,
    gainLoss,
    gainLossPct,
};
inline constexpr std::size_t kFolderColumnCount = 16;
[[nodiscard]] const std::array<FolderColumn, kFolderColumnCount>& allFolderColumns();
// The case name ("gainLossPct").
[[nodiscard]] std::string_view code(FolderColumn column);
[[nodiscard]] std::optional<FolderColumn> folderColumnFromCode(std::string_view text);
// The columns a table leaves out until the user turns them on.
[[nodiscard]] bool isOffByDefault(FolderColumn column);
// The heading in the folder editor, given the folder's column list: the value and payment columns
// read "Market Value" and "Dividends" in an investment set (one that holds `symbol`).
[[nodiscard]] std::string_view title(FolderColumn column, const std::vector<FolderColumn>& columns);

enum class ColumnEmphasis : std::uint8_t { off, normal, muted };
[[nodiscard]] std::string_view code(ColumnEmphasis emphasis);
// "Off", "Normal", "Muted".
[[nodiscard]] std::string_view label(ColumnEmphasis emphasis);

} // namespace tallyfern
