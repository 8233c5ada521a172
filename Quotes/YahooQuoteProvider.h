#pragma once

// The quote provider of the application: a client of Yahoo's finance web service.
//
// It obtains the service's cookies (a cookie page) and a crumb (a short text the service expects
// back as the query item "crumb"), asks for quotes of up to 15 symbols per request, one batch after
// the other, and files each quote under the symbol the caller asked for. A 401 answer is retried
// once with a new crumb. Crypto-currency tickers are asked for as the service's pair symbols
// (BTC-EUR; a few tickers have aliases) and filed as TICKER-CURRENCY, upper-cased. When enabled
// and no batch gave a quote, a chart request per symbol stands in.
//
// Failures are not errors: a batch the service did not answer readably (no crumb, a transport
// failure or time-out, a status other than 200, an unreadable body) yields no quotes, and its
// symbols are reported as unanswered, never as unknown. The crumb and the cookies stay in memory.
// Thread-safe; fetches block and belong on background threads.

#include "Quotes/HttpClient.h"
#include "Quotes/QuoteAnswers.h"
#include "Quotes/QuoteProvider.h"
#include "Quotes/QuoteServiceConfig.h"

#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tallyfern {

class Clock;

class YahooQuoteProvider final : public QuoteProvider {
public:
    static constexpr double kStaleInterval = 900;
    static constexpr double kPollInterval = 300;
    static constexpr std::size_t kBatchSize = 15;
    static constexpr std::size_t kMaxCrumbLength = 50; // user-perceived characters
    static constexpr std::string_view kUserAgent =
        "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 (KHTML, like Gecko) "
        "Chrome/137.0.0.0 Safari/537.36";
    static constexpr std::string_view kQuoteFields =
        "regularMarketPrice,regularMarketPreviousClose,dividendRate,shortName,currency";

    YahooQuoteProvider(bool v8FallbackEnabled, std::shared_ptr<const Clock> clock,
                       QuoteServiceConfig config = {});

    [[nodiscard]] double staleInterval() const override { return kStaleInterval; }
    [[nodiscard]] double pollInterval() const override { return kPollInterval; }

    QuoteFetch fetchStockQuotes(const std::vector<std::string>& symbols) override;
    QuoteFetch fetchCryptoQuotes(const std::vector<std::string>& symbols,
                                 const std::string& quoteCurrencyCode) override;

    // The service's ticker of a crypto-currency ("UNI" is "UNI7083"), or the ticker itself.
    [[nodiscard]] static std::string_view cryptoAlias(std::string_view upperCasedTicker);

private:
    struct BatchResult {
        std::vector<FetchedQuote> quotes;
        std::set<std::string> unanswered; // provider symbols
    };

    BatchResult fetchInBatches(const std::vector<std::string>& symbols,
                               const QuoteAnswers::SymbolMapping& mapping);
    std::optional<std::vector<FetchedQuote>> fetchBatch(const std::vector<std::string>& symbols,
                                                        const QuoteAnswers::SymbolMapping& mapping);
    std::optional<std::vector<FetchedQuote>>
    requestBatch(const std::vector<std::string>& symbols, const std::string& crumb,
                 const QuoteAnswers::SymbolMapping& mapping, bool* unauthorised);
    void refreshCrumb();
    [[nodiscard]] std::optional<std::string> crumb() const;
    BatchResult fetchChartQuotes(const std::vector<std::string>& symbols,
                                 const QuoteAnswers::SymbolMapping& mapping);
    std::optional<FetchedQuote> fetchChart(const std::string& symbol,
                                           const std::string& filingSymbol);

    const bool m_v8FallbackEnabled;
    const std::shared_ptr<const Clock> m_clock;
    const QuoteServiceConfig m_config;
    HttpClient m_http;
    mutable std::mutex m_crumbMutex;
    std::optional<std::string> m_crumb; // the crumb last accepted; never written anywhere
};

} // namespace tallyfern
