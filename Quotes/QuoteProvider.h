#pragma once

// A source of quotes for the quote service.
//
// Fetches block until the source has answered and are called on background threads, possibly
// several at once, so implementations are thread-safe. A fetch may throw; the service passes the
// error on from its lookups and swallows it in refreshes.
//
// A fetch tells apart the two reasons a requested symbol can be missing from its quotes: the
// source answered and left the symbol out (it does not know it), or the source could not be asked
// (no network, a time-out, a server error, an unreadable answer). Only the first may mark a
// symbol as probably invalid; the second says nothing about the symbol.

#include "Quotes/FetchedQuote.h"

#include <set>
#include <string>
#include <vector>

namespace tallyfern {

struct QuoteFetch {
    // In the source's order; each quote under the symbol it is to be filed as.
    std::vector<FetchedQuote> quotes;
    // Requested symbols, exactly as passed to the fetch, for which no answer could be read.
    std::set<std::string> unanswered;

    [[nodiscard]] bool wasAnswered(const std::string& requestedSymbol) const {
        return !unanswered.contains(requestedSymbol);
    }
};

class QuoteProvider {
public:
    virtual ~QuoteProvider() = default;

    // Seconds after which a fetched quote is stale, and between two polls of tracked symbols.
    [[nodiscard]] virtual double staleInterval() const = 0;
    [[nodiscard]] virtual double pollInterval() const = 0;

    // Shares and funds by ticker; quotes are filed under the ticker as the source echoes it.
    virtual QuoteFetch fetchStockQuotes(const std::vector<std::string>& symbols) = 0;
    // Crypto-currencies priced in one currency; quotes are filed as SYMBOL-CURRENCY, upper-cased.
    virtual QuoteFetch fetchCryptoQuotes(const std::vector<std::string>& symbols,
                                         const std::string& quoteCurrencyCode) = 0;
};

} // namespace tallyfern
