/*
 * Guards the two quote functions, so that a missing function, an empty symbol or an unknown
 * currency ends as no quote or no price.
 */
#include "Tallyfern/folder/logic/FolderQuotes.h"

#include "Tallyfern/document/logic/QuoteServiceBridge.h"

namespace tallyfern {

FolderQuotes FolderQuotes::none() {
    return {};
}

FolderQuotes FolderQuotes::from(const QuoteService& service) {
    // The functions hold this pointer, not the service, so the service must outlive every copy of
    // the returned FolderQuotes.
    const QuoteService* source = &service;
    return {
        [source](const Item& item) { return QuoteServiceBridge::quoteForRecord(item, *source); },
        [source](const std::string& symbol) -> std::optional<FetchedQuote> {
            if (symbol.empty()) {
                return std::nullopt;
            }
            return source->fetchedQuote(symbol);
        }};
}

std::optional<FetchedQuote> FolderQuotes::quote(const Item& item) const {
    // Calling an empty std::function throws, so this test is what makes none() usable.
    if (!itemQuote || !item.symbol || item.symbol->empty()) {
        return std::nullopt;
    }
    return itemQuote(item);
}

std::optional<FetchedQuote> FolderQuotes::quote(const std::string& symbol) const {
    if (!shareQuote || symbol.empty()) {
        return std::nullopt;
    }
    return shareQuote(symbol);
}

std::optional<MarketPrice> FolderQuotes::marketPrice(const Item& item) const {
    return priceOf(quote(item));
}

std::optional<MarketPrice> FolderQuotes::priceOf(const std::optional<FetchedQuote>& quote) {
    // A price without a known currency is dropped, because a MarketPrice always carries one.
    if (!quote || !quote->currencyCode) {
        return std::nullopt;
    }
    const auto currency = QuoteServiceBridge::currencyFromQuoteCode(*quote->currencyCode);
    if (!currency) {
        return std::nullopt;
    }
    return MarketPrice{quote->price, *currency};
}

} // namespace tallyfern
