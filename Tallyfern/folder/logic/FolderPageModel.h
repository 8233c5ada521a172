#pragma once

// The folder page's own rules: which layout and which table it shows, the identity that decides
// when a table is rebuilt rather than updated, what the new item sheet preselects, what the
// header's view options offer, and the texts of figures in headers and cells.

#include "Model/Records/GroupSortOrder.h"
#include "Model/Payments/MonthQuarterYear.h"
#include "Model/Records/Tag.h"
#include "Tallyfern/folder/logic/FolderData.h"

#include <optional>
#include <string>
#include <vector>

namespace tallyfern {

enum class FolderLayout : std::uint8_t { cards, investmentTable, singularTable, mixedTable };

[[nodiscard]] FolderLayout folderLayout(const FolderData& data, FolderDisplayMode mode);
// The period's stored name, "-", then the view settings' identity.
[[nodiscard]] std::string tableIdentity(const FolderData& data, MonthQuarterYear::Column period);
[[nodiscard]] MonthQuarterYear::Column periodFromCode(const std::optional<std::string>& text);
inline constexpr const char* kPeriodDefaultsKey = "mqyColumn";

// The page offers its editing controls while the document has no default edit rule or the
// window's edit lock is open.
[[nodiscard]] bool folderPageEditable(bool documentHasDefaultRule, bool editorUnlocked);

struct NewItemPreselection {
    std::optional<ItemType> category;
    std::optional<ItemSubtype> subtype;
    friend bool operator==(const NewItemPreselection&, const NewItemPreselection&) = default;
};
[[nodiscard]] NewItemPreselection newItemPreselection(const FolderData& data);

struct GroupSortOption {
    std::string label;
    GroupSortOrder order = GroupSortOrder::tag;
};
[[nodiscard]] std::optional<GroupSortOption> groupSortOption(std::optional<ItemType> type);

// One row of "Group By": a tag kind with its status.
struct GroupByRow {
    enum class Status : std::uint8_t { whole, partial, off };
    TagKind kind = TagKind::people();
    std::string name;
    Status status = Status::off;
    // "checkmark.circle.fill", "minus.circle.fill", "circle".
    [[nodiscard]] std::string_view symbol() const;
};
// `available`: the folder's groupable tags in use, by sort order.
[[nodiscard]] std::vector<GroupByRow> groupByRows(const std::vector<Tag>& available,
                                                  const std::vector<GroupBySelection>& selections,
                                                  const std::set<std::string>& activeTagIds);

// Rounded as every percentage is (plainPercentText): 12.34 gives "12.3%".
[[nodiscard]] std::string shareText(const Decimal& percent);
// The same with two decimals: "3.50%".
[[nodiscard]] std::string percentText(const Decimal& percent);

} // namespace tallyfern
