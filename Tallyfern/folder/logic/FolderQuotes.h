#pragma once

// What the folder's rows, cards and totals read of the quote service: an item's cached quote and
// a share ticker's cached quote. Never fetches. Tests hand in plain functions; the page builds it
// over the window's quote service.

#include "Model/Records/Item.h"
#include "Model/Records/MarketPrice.h"
#include "Quotes/FetchedQuote.h"

#include <functional>
#include <optional>
#include <string>

namespace tallyfern {

class QuoteService;

struct FolderQuotes {
    std::function<std::optional<FetchedQuote>(const Item&)> itemQuote;
    std::function<std::optional<FetchedQuote>(const std::string&)> shareQuote;

    [[nodiscard]] static FolderQuotes none();
    [[nodiscard]] static FolderQuotes from(const QuoteService& service);

    [[nodiscard]] std::optional<FetchedQuote> quote(const Item& item) const;
    [[nodiscard]] std::optional<FetchedQuote> quote(const std::string& symbol) const;
    // The item's quote as a price in the quote's own currency; none without a quote or when its
    // currency code is not one of the document currencies.
    [[nodiscard]] std::optional<MarketPrice> marketPrice(const Item& item) const;
    [[nodiscard]] static std::optional<MarketPrice> priceOf(const std::optional<FetchedQuote>&);
};

} // namespace tallyfern
