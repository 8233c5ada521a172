#include "Quotes/YahooQuoteProvider.h"

#include "Platform/Clock.h"
#include "Quotes/PercentEncoding.h"
#include "Quotes/SymbolText.h"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace tallyfern {

namespace {

constexpr std::string_view kCookiePagePath = "/quote/AAPL/";
constexpr std::string_view kCrumbPath = "/v1/test/getcrumb";
constexpr std::string_view kQuotePath = "/v7/finance/quote";
constexpr std::string_view kChartPath = "/v8/finance/chart/";
constexpr std::string_view kChartQuery = "?range=1d&interval=1d";
// Chart requests run side by side, a few at a time.
constexpr std::size_t kChartConcurrency = 4;
// Crumbs are short ASCII texts; a longer body is refused before its characters are counted.
constexpr std::size_t kMaxCrumbBytes = 4096;

using Headers = std::vector<std::pair<std::string, std::string>>;

Headers userAgentOnly() {
    return {{"User-Agent", std::string(YahooQuoteProvider::kUserAgent)}};
}

bool isValidUtf8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    for (std::int32_t offset = 0; offset < length;) {
        UChar32 c = 0;
        U8_NEXT(bytes, offset, length, c);
        if (c < 0) {
            return false;
        }
    }
    return true;
}

std::size_t graphemeCount(std::string_view text) {
    const icu::UnicodeString wide = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> characters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !characters) {
        return static_cast<std::size_t>(wide.countChar32());
    }
    characters->setText(wide);
    std::size_t count = 0;
    for (std::int32_t at = characters->next(); at != icu::BreakIterator::DONE;
         at = characters->next()) {
        ++count;
    }
    return count;
}

bool isAcceptableCrumb(std::string_view text) {
    return !text.empty() && text.size() <= kMaxCrumbBytes && isValidUtf8(text) &&
           text.find('<') == std::string_view::npos &&
           graphemeCount(text) <= YahooQuoteProvider::kMaxCrumbLength;
}

std::string joined(const std::vector<std::string>& symbols) {
    std::string text;
    for (const auto& symbol : symbols) {
        if (!text.empty()) {
            text.push_back(',');
        }
        text += symbol;
    }
    return text;
}

QuoteFetch requestedResult(std::vector<FetchedQuote> quotes,
                           const std::vector<std::string>& requested,
                           const std::vector<std::string>& providerSymbols,
                           const std::set<std::string>& unansweredProviderSymbols) {
    QuoteFetch fetch{std::move(quotes), {}};
    for (std::size_t index = 0; index < requested.size(); ++index) {
        if (unansweredProviderSymbols.contains(providerSymbols[index])) {
            fetch.unanswered.insert(requested[index]);
        }
    }
    return fetch;
}

} // namespace

YahooQuoteProvider::YahooQuoteProvider(bool v8FallbackEnabled, std::shared_ptr<const Clock> clock,
                                       QuoteServiceConfig config)
    : m_v8FallbackEnabled(v8FallbackEnabled), m_clock(std::move(clock)),
      m_config(std::move(config)), m_http(m_config.limits) {}

std::string_view YahooQuoteProvider::cryptoAlias(std::string_view upperCasedTicker) {
    if (upperCasedTicker == "UNI") {
        return "UNI7083";
    }
    if (upperCasedTicker == "ARB") {
        return "ARB11841";
    }
    return {};
}

QuoteFetch YahooQuoteProvider::fetchStockQuotes(const std::vector<std::string>& symbols) {
    if (symbols.empty()) {
        return {};
    }
    QuoteAnswers::SymbolMapping mapping;
    for (const auto& symbol : symbols) {
        mapping.emplace(symbol, symbol);
    }
    BatchResult result = fetchInBatches(symbols, mapping);
    return requestedResult(std::move(result.quotes), symbols, symbols, result.unanswered);
}

QuoteFetch YahooQuoteProvider::fetchCryptoQuotes(const std::vector<std::string>& symbols,
                                                 const std::string& quoteCurrencyCode) {
    if (symbols.empty()) {
        return {};
    }
    std::vector<std::string> providerSymbols;
    providerSymbols.reserve(symbols.size());
    QuoteAnswers::SymbolMapping mapping;
    for (const auto& symbol : symbols) {
        const std::string upper = upperCased(symbol);
        const std::string_view alias = cryptoAlias(upper);
        std::string providerSymbol =
            (alias.empty() ? symbol : std::string(alias)) + "-" + quoteCurrencyCode;
        // A repeated provider symbol keeps the filing symbol it was first given.
        mapping.emplace(providerSymbol, cryptoCacheKey(symbol, quoteCurrencyCode));
        providerSymbols.push_back(std::move(providerSymbol));
    }
    BatchResult result = fetchInBatches(providerSymbols, mapping);
    return requestedResult(std::move(result.quotes), symbols, providerSymbols, result.unanswered);
}

YahooQuoteProvider::BatchResult
YahooQuoteProvider::fetchInBatches(const std::vector<std::string>& symbols,
                                   const QuoteAnswers::SymbolMapping& mapping) {
    BatchResult result;
    for (std::size_t start = 0; start < symbols.size(); start += kBatchSize) {
        const std::size_t end = std::min(symbols.size(), start + kBatchSize);
        const std::vector<std::string> batch(symbols.begin() + static_cast<std::ptrdiff_t>(start),
                                             symbols.begin() + static_cast<std::ptrdiff_t>(end));
        if (auto quotes = fetchBatch(batch, mapping)) {
            std::move(quotes->begin(), quotes->end(), std::back_inserter(result.quotes));
        } else {
            result.unanswered.insert(batch.begin(), batch.end());
        }
    }
    if (result.quotes.empty() && m_v8FallbackEnabled) {
        BatchResult charts = fetchChartQuotes(symbols, mapping);
        // A symbol counts as answered when either its batch or its chart was.
        std::set<std::string> stillUnanswered;
        std::set_intersection(result.unanswered.begin(), result.unanswered.end(),
                              charts.unanswered.begin(), charts.unanswered.end(),
                              std::inserter(stillUnanswered, stillUnanswered.end()));
        return {std::move(charts.quotes), std::move(stillUnanswered)};
    }
    return result;
}

std::optional<std::string> YahooQuoteProvider::crumb() const {
    std::lock_guard lock(m_crumbMutex);
    return m_crumb;
}

void YahooQuoteProvider::refreshCrumb() {
    // Only the cookies the page sets matter; its status and body are ignored.
    Headers pageHeaders = userAgentOnly();
    pageHeaders.emplace_back("Accept", "text/html");
    (void)m_http.get(HttpRequest{m_config.webSite + std::string(kCookiePagePath),
                                 std::move(pageHeaders), /*headersOnly=*/true});

    const auto answer = m_http.get(
        HttpRequest{m_config.secondQueryHost + std::string(kCrumbPath), userAgentOnly()});
    if (!answer || answer->status != 200 || !isAcceptableCrumb(answer->body)) {
        return;
    }
    std::lock_guard lock(m_crumbMutex);
    m_crumb = answer->body;
}

std::optional<std::vector<FetchedQuote>>
YahooQuoteProvider::requestBatch(const std::vector<std::string>& symbols, const std::string& crumb,
                                 const QuoteAnswers::SymbolMapping& mapping, bool* unauthorised) {
    const std::string address = m_config.firstQueryHost + std::string(kQuotePath) + "?" +
                                encodedQuery({{"symbols", joined(symbols)},
                                              {"crumb", crumb},
                                              {"fields", std::string(kQuoteFields)}});
    const auto answer = m_http.get(HttpRequest{address, userAgentOnly()});
    *unauthorised = answer && answer->status == 401;
    if (!answer || answer->status != 200) {
        return std::nullopt;
    }
    return QuoteAnswers::readQuoteResponse(answer->body, mapping, m_clock->now());
}

std::optional<std::vector<FetchedQuote>>
YahooQuoteProvider::fetchBatch(const std::vector<std::string>& symbols,
                               const QuoteAnswers::SymbolMapping& mapping) {
    auto current = crumb();
    if (!current) {
        refreshCrumb();
        current = crumb();
        if (!current) {
            return std::nullopt;
        }
    }
    bool unauthorised = false;
    auto quotes = requestBatch(symbols, *current, mapping, &unauthorised);
    if (!unauthorised) {
        return quotes;
    }
    // The crumb has expired: one new crumb and one more try, never a third.
    {
        std::lock_guard lock(m_crumbMutex);
        m_crumb.reset();
    }
    refreshCrumb();
    current = crumb();
    if (!current) {
        return std::nullopt;
    }
    return requestBatch(symbols, *current, mapping, &unauthorised);
}

YahooQuoteProvider::BatchResult
YahooQuoteProvider::fetchChartQuotes(const std::vector<std::string>& symbols,
                                     const QuoteAnswers::SymbolMapping& mapping) {
    BatchResult result;
    std::mutex resultMutex;
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t index = next++; index < symbols.size(); index = next++) {
            const std::string& symbol = symbols[index];
            const auto mapped = mapping.find(symbol);
            auto quote = fetchChart(symbol, mapped != mapping.end() ? mapped->second : symbol);
            std::lock_guard lock(resultMutex);
            if (quote) {
                result.quotes.push_back(std::move(*quote)); // in the order answers arrive
            } else {
                result.unanswered.insert(symbol);
            }
        }
    };
    {
        std::vector<std::jthread> workers;
        const std::size_t count = std::min(kChartConcurrency, symbols.size());
        for (std::size_t i = 0; i < count; ++i) {
            workers.emplace_back(work);
        }
    }
    return result;
}

std::optional<FetchedQuote> YahooQuoteProvider::fetchChart(const std::string& symbol,
                                                           const std::string& filingSymbol) {
    // The symbol is one path segment: "/" is encoded, "." and ".." are refused.
    const auto segment = encodedPathSegment(symbol);
    if (!segment) {
        return std::nullopt;
    }
    const auto answer = m_http.get(HttpRequest{m_config.firstQueryHost + std::string(kChartPath) +
                                                   *segment + std::string(kChartQuery),
                                               userAgentOnly()});
    if (!answer || answer->status != 200) {
        return std::nullopt;
    }
    return QuoteAnswers::readChart(answer->body, filingSymbol, m_clock->now());
}

} // namespace tallyfern
