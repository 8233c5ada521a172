#pragma once

// Whether a holding's cached quote may go into a snapshot captured now:
// - fresh: a quote of the latest trading session exists (it travels along);
// - skip: the holding has no symbol, or the service has marked its symbol as unknown to the quote
//   service; it gets no market price, which does not hold up the capture;
// - unavailable: the quote is missing or too old; the capture waits.

#include "Quotes/FetchedQuote.h"

#include <optional>

namespace tallyfern {

class QuoteCapturability {
public:
    enum class Kind { fresh, skip, unavailable };

    [[nodiscard]] static QuoteCapturability fresh(FetchedQuote quote) {
        return QuoteCapturability(Kind::fresh, std::move(quote));
    }
    [[nodiscard]] static QuoteCapturability skip() { return QuoteCapturability(Kind::skip, {}); }
    [[nodiscard]] static QuoteCapturability unavailable() {
        return QuoteCapturability(Kind::unavailable, {});
    }

    [[nodiscard]] Kind kind() const { return m_kind; }
    // The quote of a fresh answer; null otherwise.
    [[nodiscard]] const FetchedQuote* quote() const { return m_quote ? &*m_quote : nullptr; }

    friend bool operator==(const QuoteCapturability&, const QuoteCapturability&) = default;

private:
    QuoteCapturability(Kind kind, std::optional<FetchedQuote> quote)
        : m_kind(kind), m_quote(std::move(quote)) {}

    Kind m_kind;
    std::optional<FetchedQuote> m_quote;
};

} // namespace tallyfern
