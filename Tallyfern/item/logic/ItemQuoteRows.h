#pragma once

// The quote rows of an item's detail header: the latest price with the day's change and when it
// was quoted, and under it the fund's net asset value with the premium of the price over it.
// Reads the quote service's cache only.
//
// Policies:
// - The price is written in the quote's currency when its code is one of ours, else in the
//   item's. The net asset value is written in the item's currency.
// - A typed net asset value is used only when above zero; otherwise the cached quote of the
//   fund's value symbol, when there is one.
// - The premium is shown only when the price is not zero and the value is above zero.

#include "Model/Records/Item.h"
#include "Tallyfern/components/logic/GainLossText.h"

#include <optional>
#include <string>
#include <utility>

namespace tallyfern {

class Clock;
class CurrencyFormatter;
class QuoteService;

struct NetAssetValueRow {
    std::string label; // "NAV", or "NAV (XNAVX)"
    std::string valueText;
    std::optional<std::string> premiumText; // "+1.25%"
};

struct ItemQuoteRows {
    std::string priceText;
    GainLossText change;
    std::optional<std::string> asOfText; // "as of Dec 13, 2026, 12:00 PM"
    std::optional<NetAssetValueRow> netAssetValue;

    // None without a cached quote for the item.
    [[nodiscard]] static std::optional<ItemQuoteRows>
    make(const Item& item, const QuoteService& quotes, const CurrencyFormatter& formatter,
         const std::string& localeId, const Clock& clock);
};

// The label and per-share value of the fund's net asset value, when it has one.
[[nodiscard]] std::optional<std::pair<std::string, Decimal>>
netAssetValue(const Item& item, const QuoteService& quotes);

} // namespace tallyfern
