/*
 * Holds the table of which columns each item type offers, and derives from it the ones a user may
 * switch.
 */
#include "Tallyfern/folder/logic/FolderColumns.h"

namespace tallyfern {

FolderColumns FolderColumns::forItemType(ItemType type) {
    using C = FolderColumn;
    switch (type) {
    case ItemType::income:
    case ItemType::expense:
    case ItemType::transfer:
        // The braces fill the struct by position: columns, always visible, data-driven, default
        // sort, ascending. Reordering the fields would change their meaning here.
        return {{C::name, C::payment}, {C::name, C::payment}, {}, C::payment, false};
    case ItemType::balance:
    case ItemType::liability:
    case ItemType::asset:
        return {
            {C::name, C::value, C::payment}, {C::name, C::value, C::payment}, {}, C::value, false};
    case ItemType::investment:
        // The order of this list is the order in the table. Of its 15 columns three are always
        // visible and one is data-driven, which leaves 11 configurable.
        return {{C::symbol, C::name, C::shares, C::nav, C::navPremium, C::price, C::change,
                 C::yield, C::avgCost, C::costBasis, C::gainLoss, C::gainLossPct, C::value,
                 C::allocation, C::payment},
                {C::symbol, C::name, C::payment},
                {C::navPremium},
                C::value,
                false};
    }
    return {};
}

// No type means no column set, which callers must tell apart from an empty one.
std::optional<FolderColumns> FolderColumns::forItemType(std::optional<ItemType> type) {
    if (!type) {
        return std::nullopt;
    }
    return forItemType(*type);
}

std::vector<FolderColumn> FolderColumns::configurableColumns() const {
    std::vector<FolderColumn> result;
    for (const FolderColumn column : columns) {
        if (!alwaysVisible.contains(column) && !dataDriven.contains(column)) {
            result.push_back(column);
        }
    }
    return result;
}

} // namespace tallyfern
