/*
 * Runs a ticker search and keeps its latest state. lookup() numbers each request through a shared
 * counter, hands the symbol to the injected function and lets the answer through to setState()
 * only while its number is current. quoteServiceLookup() builds such a function, and
 * lookupStateFromQuotes() turns what the service returns into a state.
 */
#include "Tallyfern/components/logic/TickerLookup.h"

#include "Quotes/QuoteService.h"

namespace tallyfern {

TickerLookup::TickerLookup(LookupFunction lookup, std::function<void()> onStateChanged)
    : m_lookup(std::move(lookup)), m_onStateChanged(std::move(onStateChanged)) {}

TickerLookup::~TickerLookup() = default;

void TickerLookup::lookup(const std::string& symbol) {
    if (symbol.empty())
        return;
    const std::uint64_t mine = ++*m_generation;
    setState(StockLookupState::loading());
    // Held weakly so that the counter dies with this object; a late answer then fails to lock it
    // and returns before touching `this`.
    std::weak_ptr<std::uint64_t> generation = m_generation;
    m_lookup(symbol, [this, generation, mine](StockLookupState answer) {
        const auto current = generation.lock();
        if (!current || *current != mine)
            return; // a newer lookup started, or the owner is gone
        setState(std::move(answer));
    });
}

void TickerLookup::reset() {
    // Moving the counter on is what drops the pending answer: one started as 4 finds 5 and
    // returns.
    ++*m_generation;
    setState(StockLookupState::idle());
}

void TickerLookup::setState(StockLookupState state) {
    // Stored before the callback, which can therefore read the new state. The counter stays put,
    // so a pending answer can still replace a state set from outside.
    m_state = std::move(state);
    if (m_onStateChanged)
        m_onStateChanged();
}

StockLookupState lookupStateFromQuotes(const std::vector<FetchedQuote>& quotes,
                                       std::exception_ptr error) {
    // An error wins over any quotes that came with it.
    if (error)
        return StockLookupState::error();
    if (quotes.empty())
        return StockLookupState::notFound();
    if (quotes.size() == 1)
        return StockLookupState::found(quotes.front());
    return StockLookupState::foundMultiple(quotes[0], quotes[1]);
}

TickerLookup::LookupFunction quoteServiceLookup(QuoteService& service, bool isCrypto,
                                                std::string documentCurrencyCode) {
    // The service is captured by reference and must outlive the returned function.
    return [&service, isCrypto, currency = std::move(documentCurrencyCode)](
               const std::string& symbol, TickerLookup::Answer answer) {
        if (isCrypto) {
            service.lookupCryptoSingle(
                symbol, currency,
                [answer](std::optional<FetchedQuote> quote, std::exception_ptr error) {
                    // Zero or one quote as a list, so both kinds of lookup share one mapping.
                    std::vector<FetchedQuote> quotes;
                    if (quote)
                        quotes.push_back(std::move(*quote));
                    answer(lookupStateFromQuotes(quotes, error));
                });
            return;
        }
        service.lookupStockWithExpansion(
            symbol, currency, [answer](std::vector<FetchedQuote> quotes, std::exception_ptr error) {
                answer(lookupStateFromQuotes(quotes, error));
            });
    };
}

} // namespace tallyfern
