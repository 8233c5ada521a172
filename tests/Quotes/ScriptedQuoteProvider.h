#pragma once

// A quote provider for the service tests: answers from a table of prices, records every call,
// and can be told to fail (throw) or to be unreachable (answer nothing, all symbols unanswered).

#include "Platform/Clock.h"
#include "Quotes/QuoteProvider.h"
#include "Quotes/SymbolText.h"

#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace tallyfern::test {

class ScriptedQuoteProvider final : public QuoteProvider {
public:
    enum class Mode { answer, unreachable, throwing };
    struct Call {
        bool crypto = false;
        std::vector<std::string> symbols;
        std::string currency;
        Instant at;
    };

    explicit ScriptedQuoteProvider(std::shared_ptr<const Clock> clock)
        : m_clock(std::move(clock)) {}

    [[nodiscard]] double staleInterval() const override { return 900; }
    [[nodiscard]] double pollInterval() const override { return 300; }

    QuoteFetch fetchStockQuotes(const std::vector<std::string>& symbols) override {
        return answer({false, symbols, "", m_clock->now()});
    }
    QuoteFetch fetchCryptoQuotes(const std::vector<std::string>& symbols,
                                 const std::string& currency) override {
        return answer({true, symbols, currency, m_clock->now()});
    }

    // The price the service knows for a filing symbol (a share ticker or TICKER-CURRENCY).
    void setPrice(const std::string& filingSymbol, const char* price,
                  std::optional<const char*> dividend = std::nullopt) {
        std::lock_guard lock(m_mutex);
        m_prices[filingSymbol] = {price, dividend};
    }
    // The trading currency of a filing symbol's quotes; USD unless set.
    void setCurrency(const std::string& filingSymbol, std::string currencyCode) {
        std::lock_guard lock(m_mutex);
        m_currencies[filingSymbol] = std::move(currencyCode);
    }
    // Answers every stock request with quotes of these symbols instead.
    void answerWith(std::vector<std::string> filingSymbols) {
        std::lock_guard lock(m_mutex);
        m_override = std::move(filingSymbols);
    }
    void setMode(Mode mode) {
        std::lock_guard lock(m_mutex);
        m_mode = mode;
    }
    [[nodiscard]] std::vector<Call> calls() const {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }

private:
    FetchedQuote quoteOf(const std::string& symbol, const std::string& filing) {
        const auto& [price, dividend] = m_prices.at(filing);
        FetchedQuote quote{
            symbol, Decimal::precise(price), Decimal(),    Decimal::precise(price), std::nullopt,
            "USD",  "Name of " + filing,     std::nullopt, m_clock->now()};
        if (dividend) {
            quote.dividendRate = Decimal::precise(*dividend);
        }
        if (const auto currency = m_currencies.find(filing); currency != m_currencies.end()) {
            quote.currencyCode = currency->second;
        }
        return quote;
    }

    QuoteFetch answer(Call call) {
        std::lock_guard lock(m_mutex);
        m_calls.push_back(call);
        if (m_mode == Mode::throwing) {
            throw std::runtime_error("provider failed");
        }
        QuoteFetch fetch;
        if (m_mode == Mode::unreachable) {
            fetch.unanswered.insert(call.symbols.begin(), call.symbols.end());
            return fetch;
        }
        if (m_override && !call.crypto) {
            for (const auto& symbol : *m_override) {
                fetch.quotes.push_back(quoteOf(symbol, symbol));
            }
            return fetch;
        }
        for (const auto& symbol : call.symbols) {
            const std::string filing =
                call.crypto ? upperCased(symbol) + "-" + upperCased(call.currency) : symbol;
            if (m_prices.contains(filing)) {
                fetch.quotes.push_back(quoteOf(call.crypto ? filing : symbol, filing));
            }
        }
        return fetch;
    }

    std::shared_ptr<const Clock> m_clock;
    mutable std::mutex m_mutex;
    std::map<std::string, std::pair<const char*, std::optional<const char*>>> m_prices;
    std::map<std::string, std::string> m_currencies;
    std::optional<std::vector<std::string>> m_override;
    Mode m_mode = Mode::answer;
    std::vector<Call> m_calls;
};

} // namespace tallyfern::test
