#pragma once

// What icon an item row shows before its name: the web icon of the institution the name refers
// to, else a symbol chosen from keywords in the name, else nothing (or an empty square of the
// icon's size, so names line up).

#include "Model/Records/Item.h"
#include "Model/Records/ItemSubtype.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tallyfern {

struct ItemIconKeyword {
    std::string_view keyword; // lower case; a trailing space must be followed by one in the name
    std::string_view symbol;
};

// The keyword table in its deciding order.
[[nodiscard]] std::span<const ItemIconKeyword> itemIconKeywordTable();

// The symbol of the first keyword found anywhere in the lower-cased name (a plain substring
// test: "tire" is found in "retirement").
[[nodiscard]] std::optional<std::string> itemIconSymbol(std::string_view itemName);

// Expenses, bank accounts, credit cards and brokerage cash may show an icon.
[[nodiscard]] bool mayShowItemIcon(ItemSubtype subtype);

struct ItemIconChoice {
    enum class Kind { favicon, symbol, space, nothing };
    Kind kind = Kind::nothing;
    std::string value; // the checked web host of a favicon, or the symbol name

    friend bool operator==(const ItemIconChoice&, const ItemIconChoice&) = default;
};

// The icon of an item. `haveFavicon` answers whether the cache holds the icon of a checked host
// (asking it may start the icon's download).
[[nodiscard]] ItemIconChoice
itemIconChoice(ItemSubtype subtype, std::string_view name, bool reserveSpace,
               const std::function<bool(const std::string& host)>& haveFavicon);

// Whether any item of the list shows an icon, looking only at expenses, checking and savings
// accounts; `holdsFavicon` must not start downloads.
[[nodiscard]] bool anyItemHasIcon(const std::vector<Item>& items,
                                  const std::function<bool(const std::string& host)>& holdsFavicon);

// Sizes of the item icon badge, in points.
inline constexpr int kItemIconSize = 16;
inline constexpr int kItemIconCornerRadius = 3;
inline constexpr int kItemIconSymbolSize = 9;
inline constexpr int kItemIconFaviconInset = 12;

} // namespace tallyfern
