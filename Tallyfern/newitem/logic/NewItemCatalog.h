#pragma once

// The fixed tables of the new item sheet: the seven category tiles, the subtypes each offers and
// the titles, colours, name hints and forms of the 28 subtypes (their descriptions are the shared
// ones of SubtypeDescriptions).

#include "Model/Records/ColorSetting.h"
#include "Model/Records/ItemSubtype.h"
#include "Model/Records/ItemType.h"
#include "Model/Records/SymbolSetting.h"
#include "Tallyfern/components/logic/ItemCategory.h"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace tallyfern {

// The sheet's categories are the interface's shared ones; the menu still names them this way.
using NewItemCategory = ItemCategory;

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
};

} // namespace tallyfern
