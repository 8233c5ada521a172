#pragma once

// The fixed tables of the new item sheet: the seven category tiles, the subtypes each offers and
// the titles, colours, name hints, destination folder kinds and forms of the 28 subtypes.

#include "Model/Records/ColorSetting.h"
#include "Model/Records/ItemSubtype.h"
#include "Model/Records/ItemType.h"
#include "Model/Records/SymbolSetting.h"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace tallyfern {

enum class NewItemCategory { income, expense, balance, bucket, liability, investment, asset };

struct NewItemCategoryTile {
    NewItemCategory category;
    ItemType itemType;
    bool isBucket;
    const char* title;
    const char* detail;
    ColorSetting color;
    SymbolSetting symbol;
};

enum class NewItemForm { balance, cashFlow, expenseLog, investment };

struct NewItemCatalog {
    [[nodiscard]] static const std::array<NewItemCategoryTile, 7>& tiles();
    [[nodiscard]] static const NewItemCategoryTile& tile(NewItemCategory category);
    [[nodiscard]] static const std::vector<ItemSubtype>& subtypes(NewItemCategory category);
    [[nodiscard]] static std::string_view subtypeTitle(ItemSubtype subtype);
    [[nodiscard]] static ColorSetting subtypeColor(ItemSubtype subtype);
    [[nodiscard]] static std::optional<std::string_view> namePlaceholder(ItemSubtype subtype);
    [[nodiscard]] static NewItemForm form(ItemSubtype subtype);
    [[nodiscard]] static std::string_view subtypeDescription(ItemSubtype subtype);
};

} // namespace tallyfern
