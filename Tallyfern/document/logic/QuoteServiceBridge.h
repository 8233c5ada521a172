#pragma once

// The join between items and the quote service: the cached quote of an item or item snapshot,
// an item's market price in one of the document currencies, and the tickers of a scenario that
// the quote service keeps current.
//
// Reads the service's cache only; nothing here fetches. Tickers pass through unchanged (the
// service's lookups upper-case their keys); a crypto-currency holding is priced in its own
// currency. A quote's price is taken as it is: no conversion, no sign check. Main thread only, like
// the quote service.

#include "Model/Records/Currency.h"
#include "Model/Records/ItemSubtype.h"
#include "Model/Records/MarketPrice.h"
#include "Quotes/FetchedQuote.h"
#include "Quotes/QuoteService.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyfern {

class ItemSnapshot;
struct Item;

struct TrackedQuoteSymbols {
    // Distinct share and fund tickers, in no particular order.
    std::vector<std::string> stockSymbols;
    // Crypto ticker to the code of the currency it is priced in.
    std::map<std::string, std::string> cryptoSymbolCurrencies;

    friend bool operator==(const TrackedQuoteSymbols&, const TrackedQuoteSymbols&) = default;
};

struct QuoteServiceBridge {
    [[nodiscard]] static std::optional<FetchedQuote> quoteForRecord(const Item& item,
                                                                    const QuoteService& service);
    // The same rule for one item's snapshot row.
    [[nodiscard]] static std::optional<FetchedQuote> quoteForSnapshot(const ItemSnapshot& snapshot,
                                                                      const QuoteService& service);
    // The item's quote as a price in the quote's currency, when that is a document currency.
    [[nodiscard]] static std::optional<MarketPrice> quoteForItem(const Item& item,
                                                                 const QuoteService& service);
    // Exact, case-sensitive: "GBP" is pounds, "gbp" is nothing.
    [[nodiscard]] static std::optional<Currency> currencyFromQuoteCode(std::string_view code);
    [[nodiscard]] static TrackedQuoteSymbols trackedQuoteSymbols(const std::vector<Item>& items);

    // An absent or empty symbol has no quote and the service is not asked.
    [[nodiscard]] static std::optional<FetchedQuote>
    quoteFor(const std::optional<std::string>& symbol, ItemSubtype subtype, Currency currency,
             const QuoteService& service);
};

} // namespace tallyfern
