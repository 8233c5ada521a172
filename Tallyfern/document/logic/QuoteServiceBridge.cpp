/*
 * Turns items and snapshot rows into lookups in the quote service's cache, and item lists into the
 * tickers to keep current. The record and snapshot lookups both end in quoteFor(), so an item and
 * its snapshot row follow the same choice between a crypto and a share lookup. quoteForItem()
 * builds on the record lookup and narrows the result to a price with a known currency. The class
 * keeps no state; the caller passes the service in with each lookup.
 */
#include "Tallyfern/document/logic/QuoteServiceBridge.h"

#include "Model/Pipelines/ItemSnapshot.h"
#include "Model/Records/Item.h"

#include <unordered_set>

namespace tallyfern {

std::optional<FetchedQuote> QuoteServiceBridge::quoteFor(const std::optional<std::string>& symbol,
                                                         ItemSubtype subtype, Currency currency,
                                                         const QuoteService& service) {
    if (!symbol || symbol->empty()) {
        return std::nullopt;
    }
    // A crypto lookup needs the currency as well as the ticker, while a share or fund is found by
    // ticker alone and may be quoted in a currency other than the item's.
    if (subtype == ItemSubtype::crypto) {
        return service.fetchedCryptoQuote(*symbol, code(currency));
    }
    return service.fetchedQuote(*symbol);
}

std::optional<FetchedQuote> QuoteServiceBridge::quoteForRecord(const Item& item,
                                                               const QuoteService& service) {
    return quoteFor(item.symbol, item.subtype, item.currency, service);
}

std::optional<FetchedQuote> QuoteServiceBridge::quoteForSnapshot(const ItemSnapshot& snapshot,
                                                                 const QuoteService& service) {
    return quoteFor(snapshot.symbol(), snapshot.subtype(), snapshot.currency(), service);
}

std::optional<MarketPrice> QuoteServiceBridge::quoteForItem(const Item& item,
                                                            const QuoteService& service) {
    const auto quote = quoteForRecord(item, service);
    // A quote without a currency code gives no price, rather than one assumed to be in the item's
    // currency.
    if (!quote || !quote->currencyCode) {
        return std::nullopt;
    }
    const auto currency = currencyFromQuoteCode(*quote->currencyCode);
    if (!currency) {
        return std::nullopt;
    }
    return MarketPrice{quote->price, *currency};
}

std::optional<Currency> QuoteServiceBridge::currencyFromQuoteCode(std::string_view code) {
    return currencyFromCode(code);
}

TrackedQuoteSymbols QuoteServiceBridge::trackedQuoteSymbols(const std::vector<Item>& items) {
    TrackedQuoteSymbols tracked;
    std::unordered_set<std::string> seen;
    // Both passes below share the seen set, so a ticker used as one item's symbol and another's
    // navSymbol is listed once, at its first place.
    const auto addStock = [&](const std::optional<std::string>& symbol) {
        if (symbol && !symbol->empty() && seen.insert(*symbol).second) {
            tracked.stockSymbols.push_back(*symbol);
        }
    };
    for (const Item& item : items) {
        if (item.subtype != ItemSubtype::crypto) {
            addStock(item.symbol);
        }
    }
    // The subtype is not checked here, so a crypto item's navSymbol is tracked among the stock
    // tickers too.
    for (const Item& item : items) {
        addStock(item.navSymbol);
    }
    for (const Item& item : items) {
        if (item.subtype == ItemSubtype::crypto && item.symbol && !item.symbol->empty()) {
            // A later item with the same ticker decides its currency.
            tracked.cryptoSymbolCurrencies[*item.symbol] = std::string(code(item.currency));
        }
    }
    return tracked;
}

} // namespace tallyfern
