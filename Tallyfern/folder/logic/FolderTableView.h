#pragma once

// What the folder tables draw, cell by cell: the columns with their headings, widths and
// alignment, and for every section its header texts and its rows' cell texts and tones. Built
// from the sections of FolderSections; the Qt table model only hands these texts on.
//
// Amounts in cells are in the row item's own currency; header totals in the document currency
// without cents. A price is shown in the currency of its quote, never in the item's currency
// when they differ. Muted columns draw every cell in the tertiary tone.

#include "Model/Records/Currency.h"
#include "Model/Payments/MonthQuarterYear.h"
#include "Tallyfern/folder/logic/FolderColumns.h"
#include "Tallyfern/folder/logic/FolderCustomization.h"
#include "Tallyfern/folder/logic/FolderSections.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tallyfern {

enum class CellTone : std::uint8_t { primary, secondary, tertiary, income, expense, gain, loss };

struct TableCell {
    std::string text;
    // A second, smaller line (the mixed table's details and captions).
    std::string detail;
    CellTone tone = CellTone::primary;
    // A system symbol drawn after the text ("arrow.trianglehead.2.clockwise", "pause.circle").
    std::string symbol;
    // The ticker drawn before a name.
    std::string ticker;
    // Tag badges drawn after a name.
    std::vector<Tag> badges;
    friend bool operator==(const TableCell&, const TableCell&) = default;
};

struct TableRowView {
    std::string itemId;
    std::vector<TableCell> cells;
    // Selected rows draw income and expense amounts in the primary tone.
    bool dimmed = false;
    friend bool operator==(const TableRowView&, const TableRowView&) = default;
};

struct TableSectionView {
    std::string id;
    bool hasHeader = false;
    std::string title;
    std::vector<Tag> tags;
    // The category of a category section; its header shows the category's badge.
    std::optional<ItemCategory> category;
    std::string valueText;
    // What the value is ("market value", "monthly"), so totals of different kinds read apart.
    std::string valueLabel;
    std::string shareText;
    std::vector<TableRowView> rows;
    friend bool operator==(const TableSectionView&, const TableSectionView&) = default;
};

struct TableColumnView {
    FolderColumn column = FolderColumn::name;
    std::string heading;
    // Read by assistive technology where the heading is short.
    std::string accessibleName;
    int minWidth = 0;
    int idealWidth = 0;
    // 0: unbounded.
    int maxWidth = 0;
    bool trailing = false;
    bool sortable = true;
    friend bool operator==(const TableColumnView&, const TableColumnView&) = default;
};

struct FolderTableView {
    std::vector<TableColumnView> columns;
    std::vector<TableSectionView> sections;
    bool showsHeadings = true;

    [[nodiscard]] std::vector<std::string> itemIdsInOrder() const;
    friend bool operator==(const FolderTableView&, const FolderTableView&) = default;
};

struct TableFormatting {
    // The user's locale, in which the cells write amounts.
    std::string localeId;
    Currency documentCurrency = Currency::USD;
    MonthQuarterYear::Column period = MonthQuarterYear::Column::monthly;
};

// The views take the sections over and let each section's rows go once its cells are made; from
// item sections they make each row only as its cells are made, so that a large folder's rows and
// cells are not all held at once.
[[nodiscard]] FolderTableView investmentTableView(std::vector<InvestmentSection> sections,
                                                  const std::vector<FolderColumn>& visible,
                                                  const std::set<FolderColumn>& muted,
                                                  const TableFormatting& formatting);
[[nodiscard]] FolderTableView singularTableView(std::vector<FolderSection> sections,
                                                std::optional<ItemType> itemType,
                                                const TableFormatting& formatting);
[[nodiscard]] FolderTableView singularTableView(std::vector<ItemSection> sections,
                                                const RowSources& sources,
                                                std::optional<ItemType> itemType,
                                                const TableFormatting& formatting);
[[nodiscard]] FolderTableView mixedTableView(std::vector<FolderSection> sections,
                                             const TableFormatting& formatting);
[[nodiscard]] FolderTableView mixedTableView(std::vector<ItemSection> sections,
                                             const RowSources& sources,
                                             const TableFormatting& formatting);

// The label of a recurring total for the period: "monthly", "quarterly", "yearly".
[[nodiscard]] std::string periodLabel(MonthQuarterYear::Column period);

// The card grid's texts for one card.
struct CardView {
    std::string itemId;
    bool investment = false;
    ItemSubtype subtype = ItemSubtype::checking;
    std::string name;
    std::string ticker;
    std::string priceText;
    std::string changeText;
    CellTone changeTone = CellTone::primary;
    std::string valueText;
    std::string caption;
    std::string sharesText;
    std::vector<Tag> tags;
};
[[nodiscard]] CardView cardView(const Item& item, const std::vector<Tag>& tags,
                                const RowSources& sources, const TableFormatting& formatting);

} // namespace tallyfern
