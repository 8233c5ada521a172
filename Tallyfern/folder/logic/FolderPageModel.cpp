/*
 * Works out what a folder page shows from the folder's data, keeping no state of its own. Much of
 * it turns on the one item type that all items share: it picks the table, the category of a new
 * item and the extra sort option, and when there is none the answers fall back to the mixed or
 * empty case. The rest reads stored settings and tag selections into values the header can show.
 */
#include "Tallyfern/folder/logic/FolderPageModel.h"

#include "Tallyfern/components/logic/GainLossText.h"
#include "Tallyfern/components/logic/TagCategorySection.h"
#include "Tallyfern/folder/logic/FolderTemplate.h"

#include <algorithm>

namespace tallyfern {

FolderLayout folderLayout(const FolderData& data, FolderDisplayMode mode) {
    // An empty homogeneous type never equals income, so automatic mode sends such a folder on to
    // the mixed table. Card mode wins whatever the items are.
    const bool cards =
        mode == FolderDisplayMode::card ||
        (mode == FolderDisplayMode::automatic && data.homogeneousItemType == ItemType::income);
    if (cards) {
        return FolderLayout::cards;
    }
    if (!data.homogeneousItemType) {
        return FolderLayout::mixedTable;
    }
    return *data.homogeneousItemType == ItemType::investment ? FolderLayout::investmentTable
                                                             : FolderLayout::singularTable;
}

MonthQuarterYear::Column periodFromCode(const std::optional<std::string>& text) {
    // A missing setting and a name that is no longer recognised both end as monthly, so callers
    // need no error case.
    return (text ? columnFromRawValue(*text) : std::nullopt)
        .value_or(MonthQuarterYear::Column::monthly);
}

std::string tableIdentity(const FolderData& data, MonthQuarterYear::Column period) {
    return std::string(rawValue(period)) + "-" + data.customization.viewIdentity(data.columns);
}

bool folderPageEditable(bool documentHasDefaultRule, bool editorUnlocked) {
    return !documentHasDefaultRule || editorUnlocked;
}

NewItemPreselection newItemPreselection(const FolderData& data) {
    NewItemPreselection result;
    if (data.pageItems().empty()) {
        // With no items to go by, the folder's name is matched against the templates. Without a
        // folder or a match both fields stay empty.
        if (data.folder) {
            if (const auto matched = folderTemplate(data.folder->name)) {
                result.category = itemType(*matched);
            }
        }
        return result;
    }
    result.category = data.homogeneousItemType;
    if (data.homogeneousItemType == ItemType::investment) {
        // The set folds duplicates: three stocks give {stock} and preselect it, while a stock and
        // a crypto give two entries and leave the subtype open.
        std::set<ItemSubtype> subtypes;
        for (const Item* item : data.pageItems()) {
            subtypes.insert(item->subtype);
        }
        if (subtypes == std::set<ItemSubtype>{ItemSubtype::stock}) {
            result.subtype = ItemSubtype::stock;
        } else if (subtypes == std::set<ItemSubtype>{ItemSubtype::crypto}) {
            result.subtype = ItemSubtype::crypto;
        }
    }
    return result;
}

std::optional<GroupSortOption> groupSortOption(std::optional<ItemType> type) {
    if (type == ItemType::income) {
        return GroupSortOption{"Income", GroupSortOrder::payments};
    }
    if (type == ItemType::expense) {
        return GroupSortOption{"Expenses", GroupSortOrder::payments};
    }
    if (type == ItemType::investment) {
        return GroupSortOption{"Market Value", GroupSortOrder::marketValue};
    }
    return std::nullopt;
}

std::string_view GroupByRow::symbol() const {
    switch (status) {
    case Status::whole:
        return "checkmark.circle.fill";
    case Status::partial:
        return "minus.circle.fill";
    case Status::off:
        return "circle";
    }
    return "circle";
}

// A selection of the kind itself outranks its single tags. Without one, any active tag makes the
// row partial, even when every tag of the section is active.
std::vector<GroupByRow> groupByRows(const std::vector<Tag>& available,
                                    const std::vector<GroupBySelection>& selections,
                                    const std::set<std::string>& activeTagIds) {
    std::vector<GroupByRow> rows;
    for (const TagCategorySection& section : TagCategorySection::sections(available)) {
        const TagKind& kind = section.category;
        GroupByRow row{kind, std::string(kind.displayName()), GroupByRow::Status::off};
        const bool whole = std::any_of(
            selections.begin(), selections.end(),
            [&](const GroupBySelection& selection) { return selection.tagKind() == kind; });
        if (whole) {
            row.status = GroupByRow::Status::whole;
        } else if (std::any_of(section.tags.begin(), section.tags.end(),
                               [&](const Tag& tag) { return activeTagIds.contains(tag.tagId); })) {
            row.status = GroupByRow::Status::partial;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// Takes a percentage, not a ratio: 0.5 means half a percent.
std::string shareText(const Decimal& percent) {
    return plainPercentText(percent, 1);
}

std::string percentText(const Decimal& percent) {
    return plainPercentText(percent, 2);
}

} // namespace tallyfern
