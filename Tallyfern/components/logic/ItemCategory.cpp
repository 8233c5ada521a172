/*
 * Maps item subtypes to seven display categories, gives each category its title, colour and
 * symbol, and sorts items into groups for a list. Grouping uses the category's numeric value as an
 * index into an array of buckets, then walks allItemCategories to emit them, so the enumeration,
 * that array and the bucket count must change together. The groups hold pointers to the caller's
 * items and own none of them.
 */
#include "Tallyfern/components/logic/ItemCategory.h"

#include "Tallyfern/components/logic/NaturalTextOrder.h"

#include <algorithm>

namespace tallyfern {

// Built on the first call and shared afterwards, so the reference stays valid for callers. A
// category left out of this list would have its items collected by groups but never returned.
const std::array<ItemCategory, 7>& allItemCategories() {
    static const std::array<ItemCategory, 7> categories{
        ItemCategory::income, ItemCategory::expense,   ItemCategory::balance,
        ItemCategory::bucket, ItemCategory::liability, ItemCategory::investment,
        ItemCategory::asset};
    return categories;
}

ItemCategory itemCategory(ItemSubtype subtype) {
    using S = ItemSubtype;
    // There is no default label, so a compiler that warns about unhandled enumerators can point to
    // a new subtype. Until it is listed, such a subtype counts as an asset.
    switch (subtype) {
    case S::salary:
    case S::freelance:
    case S::rental:
    case S::pension:
    case S::socialSecurity:
    case S::cashBack:
    case S::otherIncome:
        return ItemCategory::income;
    case S::expense:
    case S::expenseLog:
        return ItemCategory::expense;
    case S::checking:
    case S::savings:
    case S::cash:
    case S::brokerageCash:
        return ItemCategory::balance;
    case S::allocated:
    case S::expected:
    case S::contribution:
    case S::savingsPlan:
    case S::withdrawal:
        return ItemCategory::bucket;
    case S::creditCard:
    case S::loan:
    case S::mortgage:
    case S::lineOfCredit:
        return ItemCategory::liability;
    case S::stock:
    case S::crypto:
        return ItemCategory::investment;
    case S::property:
    case S::vehicle:
    case S::collectible:
    case S::otherAsset:
        return ItemCategory::asset;
    }
    return ItemCategory::asset;
}

// ItemCategoryGroup::id returns this text, so the titles must stay distinct or two groups in a
// list would share one identity.
std::string_view title(ItemCategory category) {
    switch (category) {
    case ItemCategory::income:
        return "Income";
    case ItemCategory::expense:
        return "Expense";
    case ItemCategory::balance:
        return "Account";
    case ItemCategory::bucket:
        return "Savings & Planning";
    case ItemCategory::liability:
        return "Debt";
    case ItemCategory::investment:
        return "Investment";
    case ItemCategory::asset:
        return "Asset";
    }
    return "";
}

ColorSetting color(ItemCategory category) {
    switch (category) {
    case ItemCategory::income:
        return ColorSetting::blue;
    case ItemCategory::expense:
        return ColorSetting::orange;
    case ItemCategory::balance:
        return ColorSetting::teal;
    case ItemCategory::bucket:
        return ColorSetting::purple;
    case ItemCategory::liability:
        return ColorSetting::red;
    case ItemCategory::investment:
        return ColorSetting::green;
    case ItemCategory::asset:
        return ColorSetting::indigo;
    }
    return ColorSetting::primary;
}

SymbolSetting categoryIcon(ItemCategory category) {
    // Most categories borrow the symbol of one representative subtype, so a change to that
    // subtype's default symbol shows here too.
    switch (category) {
    case ItemCategory::income:
        return icon(ItemSubtype::salary);
    case ItemCategory::expense:
        return icon(ItemSubtype::expense);
    case ItemCategory::balance:
        return icon(ItemSubtype::checking);
    case ItemCategory::bucket:
        return SymbolSetting::tray;
    case ItemCategory::liability:
        return icon(ItemSubtype::creditCard);
    case ItemCategory::investment:
        return icon(ItemSubtype::stock);
    case ItemCategory::asset:
        return icon(ItemSubtype::property);
    }
    return SymbolSetting::tray;
}

std::vector<ItemCategoryGroup> ItemCategoryGroup::groups(std::span<const Item* const> items,
                                                         std::string_view localeId) {
    std::array<std::vector<const Item*>, 7> buckets;
    // Every pointer must be non-null, since it is read without a test. The cast relies on the
    // enumerators counting from 0 in declaration order: income goes to bucket 0 and asset to
    // bucket 6.
    for (const Item* item : items)
        buckets[static_cast<std::size_t>(itemCategory(item->subtype))].push_back(item);

    const NaturalTextOrder order(localeId);
    std::vector<ItemCategoryGroup> result;
    for (const auto category : allItemCategories()) {
        auto& bucket = buckets[static_cast<std::size_t>(category)];
        if (bucket.empty())
            continue;
        // The stable sort is what keeps items with equal names in the order given; std::sort would
        // leave their order open.
        std::stable_sort(bucket.begin(), bucket.end(), [&](const Item* a, const Item* b) {
            return order.less(a->name, b->name);
        });
        // The bucket can be moved from because each category occurs once in the list, so it is not
        // read again. Only the vector of pointers moves; the items stay where they are.
        result.push_back({category, std::move(bucket)});
    }
    return result;
}

} // namespace tallyfern
