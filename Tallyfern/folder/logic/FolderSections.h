#pragma once

// The sections of the folder tables and of the card grid: which rows or cards each section
// holds, in which order, and the total and share its header shows.
//
// Totals count only items in the document currency, each by the magnitude of its figure, so an
// item in another currency is listed but adds nothing. The three lists use three different bases
// for their shares:
// - investment table: the ungrouped share divides by the folder's total market value, a group's
//   share by the sum of the section totals;
// - single-kind table: only expense folders show totals and shares (of the recurring amounts);
// - card grid: everything shares the sum of all recurring amounts.
// Section ids: "__ungrouped__" in the tables, "_ungrouped" in the card grid, otherwise the tag
// group's id (its tag ids joined with "+").
// In a folder grouped by tags the items in no group stand under a header of their own, titled
// "Other" as the statement titles its untagged expenses, whether or not they add up to a total;
// without tag groups they are plain rows or cards.
// The inputs point at the items (FolderData's), which must outlive them; the table sections hold
// rows, which keep no pointer, while card sections and item sections point at the items as the
// inputs do. An item section is a table section before its rows are made: the table views make
// each row as they turn it into cells, so a large folder's rows are never all held at once.

#include "Model/Pipelines/TagGroup.h"
#include "Model/Records/GroupSortOrder.h"
#include "Model/Records/Item.h"
#include "Platform/Decimal.h"
#include "Tallyfern/folder/logic/FolderData.h"
#include "Tallyfern/folder/logic/FolderRows.h"

#include <optional>
#include <string>
#include <vector>

namespace tallyfern {

template <class Row> struct RowSection {
    std::string id;
    // The group's tags; empty for the ungrouped section.
    std::vector<Tag> tags;
    // The group's tag ids, which its rows' badges leave out; empty for the ungrouped section.
    std::vector<std::string> tagIds;
    std::string title;
    std::vector<Row> rows;
    // The section's total in the document currency; absent hides it.
    std::optional<Decimal> value;
    // Percent units (12.3 is 12.3 %).
    std::optional<Decimal> share;
    // Whether the section has a header row at all.
    bool hasHeader = false;
    // The item category of a category section (the mixed table's groups).
    std::optional<ItemCategory> category;
};

using InvestmentSection = RowSection<InvestmentRow>;
using FolderSection = RowSection<FolderRow>;
using ItemSection = RowSection<const Item*>;

inline constexpr const char* kUngroupedSectionId = "__ungrouped__";
inline constexpr const char* kUngroupedCardSectionId = "_ungrouped";
inline constexpr const char* kUngroupedSectionTitle = "Other";

struct InvestmentTableInput {
    std::vector<const Item*> ungroupedItems;
    std::vector<TagGroup<const Item*>> tagGroups;
    Decimal totalMarketValue;
    GroupSortOrder groupSortOrder = GroupSortOrder::tag;
    Currency currency = Currency::USD;
    std::vector<InvestmentComparator> sortOrder;
    // The locale whose collation orders names.
    std::string localeId;
};

// The magnitude of the item's market value when it is in `currency` and of a valued subtype.
[[nodiscard]] Decimal marketValueForTotals(const Item& item, Currency currency,
                                           const FolderQuotes& quotes);
[[nodiscard]] std::vector<InvestmentRow> investmentRows(const std::vector<const Item*>& items,
                                                        const std::set<std::string>& excludeTagIds,
                                                        const InvestmentTableInput& input,
                                                        const RowSources& sources);
[[nodiscard]] std::vector<InvestmentSection> investmentSections(const InvestmentTableInput& input,
                                                                const RowSources& sources);

struct SingularTableInput {
    std::optional<ItemType> itemType;
    std::vector<const Item*> ungroupedItems;
    std::vector<TagGroup<const Item*>> tagGroups;
    GroupSortOrder groupSortOrder = GroupSortOrder::tag;
    Currency currency = Currency::USD;
    std::vector<FolderRowComparator> sortOrder;
    // The locale whose collation orders names.
    std::string localeId;
};

// The magnitude of the period's amount when the item is in `currency`, else 0.
[[nodiscard]] Decimal recurringAmount(const Item& item, Currency currency,
                                      const RowSources& sources);
// The sections with their items in row order, and the same with the rows made.
[[nodiscard]] std::vector<ItemSection> singularItemSections(const SingularTableInput& input,
                                                            const RowSources& sources);
[[nodiscard]] std::vector<FolderSection> singularSections(const SingularTableInput& input,
                                                          const RowSources& sources);
// The single-kind table's value column heading, or nothing where the column is hidden (income,
// expense and transfer folders).
[[nodiscard]] std::optional<std::string> singularValueTitle(std::optional<ItemType> type);

// The mixed table: category sections when `typeGroups` is not empty, else the ungrouped rows
// (without a header) and one section per tag group; rows by name in natural order.
[[nodiscard]] std::vector<ItemSection> mixedItemSections(const FolderData& data,
                                                         const std::string& localeId);
[[nodiscard]] std::vector<FolderSection>
mixedSections(const FolderData& data, const RowSources& sources, const std::string& localeId);

// The rows of an item section, its group's tags left out of their badges.
[[nodiscard]] std::vector<FolderRow> folderRows(const ItemSection& section,
                                                const RowSources& sources);

// One section of the card grid.
struct CardSection {
    std::string id;
    std::vector<Tag> tags;
    std::string title;
    std::vector<const Item*> items; // in card order
    std::optional<Decimal> value;
    std::optional<Decimal> share;
    bool hasHeader = false;
    std::optional<ItemCategory> category;
};

struct CardGridInput {
    std::vector<const Item*> ungroupedItems;
    std::vector<TagGroup<const Item*>> tagGroups;
    std::vector<ItemCategoryGroup> typeGroups;
    GroupSortOrder groupSortOrder = GroupSortOrder::tag;
    Currency currency = Currency::USD;
};

// Market value (magnitude, largest first), then the period's amount (magnitude, largest first),
// then name in natural order.
[[nodiscard]] std::vector<const Item*>
cardOrder(std::vector<const Item*> items, const RowSources& sources, const std::string& localeId);
[[nodiscard]] std::vector<CardSection>
cardSections(const CardGridInput& input, const RowSources& sources, const std::string& localeId);

enum class MoveDirection : std::uint8_t { up, down, left, right };
// The arrow keys move one card along the display order (item ids), from the first selected card
// found (position 0 without one); nothing for an empty grid.
[[nodiscard]] std::optional<std::string>
movedSelection(const std::vector<std::string>& displayOrder, const std::set<std::string>& selection,
               MoveDirection direction);

// The card's headline value: none without a share history, else the market value (0 without
// one), positive for allocated amounts and debts.
[[nodiscard]] std::optional<Decimal> cardValue(const Item& item, const FolderQuotes& quotes);

} // namespace tallyfern
