#pragma once

// The owner's side of a ticker search: runs one lookup at a time through a lookup function and
// turns its answer into the field's state. Each lookup carries a generation number, and an
// answer that comes back after a newer lookup started is dropped, so a slow answer for "AAP"
// never overwrites the result for "AAPL". Main thread only; answers must arrive on it too.

#include "Tallyfern/components/logic/StockLookupState.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tallyfern {

class QuoteService;

class TickerLookup {
public:
    using Answer = std::function<void(StockLookupState)>;
    // Looks the symbol up and calls the answer once, later or at once.
    using LookupFunction = std::function<void(const std::string& symbol, Answer answer)>;

    TickerLookup(LookupFunction lookup, std::function<void()> onStateChanged);
    ~TickerLookup();
    TickerLookup(const TickerLookup&) = delete;
    TickerLookup& operator=(const TickerLookup&) = delete;

    // Goes to `loading` and asks for the symbol; an empty symbol asks nothing.
    void lookup(const std::string& symbol);
    // Back to idle; a pending answer is dropped.
    void reset();
    // The owner sets the state itself (e.g. swapping the alternative in).
    void setState(StockLookupState state);

    [[nodiscard]] const StockLookupState& state() const { return m_state; }
    [[nodiscard]] std::uint64_t generation() const { return *m_generation; }

private:
    LookupFunction m_lookup;
    std::function<void()> m_onStateChanged;
    StockLookupState m_state;
    // Shared with the pending answers, which compare it with their own and see when this object
    // is gone.
    std::shared_ptr<std::uint64_t> m_generation = std::make_shared<std::uint64_t>(0);
};

// The state of a share lookup's answer: an error, no quote, one quote, or the ticker and its
// listing on the document currency's exchange (the first quote is the primary).
[[nodiscard]] StockLookupState lookupStateFromQuotes(const std::vector<FetchedQuote>& quotes,
                                                     std::exception_ptr error);

// A lookup function over the quote service: shares through the search that also tries the
// document currency's exchange, crypto-currencies priced in the document currency.
[[nodiscard]] TickerLookup::LookupFunction quoteServiceLookup(QuoteService& service, bool isCrypto,
                                                              std::string documentCurrencyCode);

} // namespace tallyfern
