#pragma once

// The seven categories in which the interface presents the 28 item subtypes: money coming in,
// going out, accounts, money set aside or planned, debt, holdings and valued things. A view of
// the model, never stored. The plan subtypes (whose item type is transfer) count as bucket money
// together with allocated and expected balances.

#include "Model/Records/ColorSetting.h"
#include "Model/Records/Item.h"
#include "Model/Records/ItemSubtype.h"
#include "Model/Records/SymbolSetting.h"

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tallyfern {

enum class ItemCategory { income, expense, balance, bucket, liability, investment, asset };

// Declaration order, which is also the order in which groups are shown.
[[nodiscard]] const std::array<ItemCategory, 7>& allItemCategories();
[[nodiscard]] ItemCategory itemCategory(ItemSubtype subtype);
// "Income", "Expense", "Account", "Savings & Planning", "Debt", "Investment", "Asset".
[[nodiscard]] std::string_view title(ItemCategory category);
[[nodiscard]] ColorSetting color(ItemCategory category);
// The default symbol of the category's first subtype; bucket has the tray, no subtype's default.
[[nodiscard]] SymbolSetting categoryIcon(ItemCategory category);

struct ItemCategoryGroup {
    ItemCategory category;
    // By name, in natural order; they point into the items grouped, which outlive the group.
    std::vector<const Item*> items;

    // The identity of a group in a list: the category's title.
    [[nodiscard]] std::string id() const { return std::string(title(category)); }

    // Non-empty groups in category order; within a group the items by name under the locale's
    // natural order (case ignored, digit runs by value), equal names keeping the given order.
    // The groups refer to the items, not copies, so that a large folder is held once.
    [[nodiscard]] static std::vector<ItemCategoryGroup> groups(std::span<const Item* const> items,
                                                               std::string_view localeId);
};

} // namespace tallyfern
