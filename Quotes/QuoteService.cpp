// The store of the quote service: construction and the cache file, lookups, staleness,
// capturability and listeners. Fetching and polling are in QuoteServiceFetching.cpp and
// QuoteServicePolling.cpp.

#include "Quotes/QuoteService.h"

#include "Platform/Clock.h"
#include "Platform/Coding/CodingError.h"
#include "Platform/Executor.h"
#include "Quotes/QuoteCacheFile.h"
#include "Quotes/StockExchange.h"
#include "Quotes/SymbolText.h"

#include <algorithm>

namespace tallyfern {

QuoteService::QuoteService(std::shared_ptr<QuoteProvider> provider,
                           const std::filesystem::path& cachesFolder,
                           std::shared_ptr<const Clock> clock, std::shared_ptr<Executor> executor)
    : m_provider(std::move(provider)), m_clock(std::move(clock)), m_executor(std::move(executor)),
      m_cacheFile(std::make_shared<QuoteCacheFile>(cachesFolder)) {
    loadCache();
}

QuoteService::~QuoteService() {
    stopPolling();
}

const std::filesystem::path& QuoteService::cachePath() const {
    return m_cacheFile->path();
}

void QuoteService::loadCache() {
    QuoteCacheFile::Loaded loaded = m_cacheFile->load();
    m_unreadableCacheMovedTo = std::move(loaded.movedAsideTo);
    m_quotes.reserve(loaded.envelope.quotes.size());
    for (auto& [key, quote] : loaded.envelope.quotes) {
        m_quotes.emplace(key, std::move(quote));
    }
    m_probablyInvalidSymbols.insert(loaded.envelope.probablyInvalidSymbols.begin(),
                                    loaded.envelope.probablyInvalidSymbols.end());
}

void QuoteService::saveCache() {
    QuoteCacheFile::Envelope envelope;
    envelope.quotes.insert(m_quotes.begin(), m_quotes.end());
    envelope.probablyInvalidSymbols.insert(m_probablyInvalidSymbols.begin(),
                                           m_probablyInvalidSymbols.end());
    std::string bytes;
    try {
        bytes = QuoteCacheFile::encoded(envelope);
    } catch (const EncodingError&) {
        return; // nothing JSON can hold; memory is unaffected
    }
    m_cacheFile->submit(std::move(bytes));
    m_executor->runInBackground([file = m_cacheFile] { file->writePending(); });
}

std::optional<FetchedQuote> QuoteService::fetchedQuote(std::string_view symbol) const {
    const auto found = m_quotes.find(upperCased(symbol));
    return found == m_quotes.end() ? std::nullopt : std::optional(found->second);
}

std::optional<FetchedQuote> QuoteService::fetchedCryptoQuote(std::string_view symbol,
                                                             std::string_view currencyCode) const {
    const auto found = m_quotes.find(cryptoCacheKey(symbol, currencyCode));
    return found == m_quotes.end() ? std::nullopt : std::optional(found->second);
}

std::optional<std::string> QuoteService::companyName(std::string_view symbol) const {
    const auto found = m_quotes.find(upperCased(symbol));
    return found == m_quotes.end() ? std::nullopt : found->second.companyName;
}

std::map<std::string, QuoteService::DividendRate> QuoteService::snapshotDividendRates() const {
    std::map<std::string, DividendRate> rates;
    for (const auto& [key, quote] : m_quotes) {
        if (quote.dividendRate) {
            rates.emplace(key, DividendRate{*quote.dividendRate, quote.fetchedAt});
        }
    }
    return rates;
}

bool QuoteService::needsRefresh(const FetchedQuote& quote, SymbolKind kind) const {
    const Instant now = m_clock->now();
    const double age = now.secondsSinceReferenceDate - quote.fetchedAt.secondsSinceReferenceDate;
    if (age <= m_provider->staleInterval()) {
        return false;
    }
    if (kind == SymbolKind::crypto) {
        return true;
    }
    const StockExchange exchange = StockExchange::fromSymbol(quote.symbol);
    if (exchange.isOpen(now)) {
        return true;
    }
    const auto close = exchange.mostRecentClose(now);
    return !close || quote.fetchedAt < *close;
}

bool QuoteService::hasLatestSession(const FetchedQuote& quote, SymbolKind kind) const {
    const Instant now = m_clock->now();
    const double age = now.secondsSinceReferenceDate - quote.fetchedAt.secondsSinceReferenceDate;
    if (age <= m_provider->staleInterval()) {
        return true;
    }
    if (kind == SymbolKind::crypto) {
        return false;
    }
    const auto close = StockExchange::fromSymbol(quote.symbol).mostRecentClose(now);
    return close && quote.fetchedAt >= *close;
}

QuoteCapturability QuoteService::capturability(std::optional<std::string_view> symbol,
                                               SymbolKind kind,
                                               std::string_view itemCurrencyCode) const {
    if (!symbol || symbol->empty()) {
        return QuoteCapturability::skip();
    }
    const std::string key = kind == SymbolKind::crypto ? cryptoCacheKey(*symbol, itemCurrencyCode)
                                                       : upperCased(*symbol);
    if (m_probablyInvalidSymbols.contains(key)) {
        return QuoteCapturability::skip();
    }
    const auto found = m_quotes.find(key);
    if (found == m_quotes.end() || !hasLatestSession(found->second, kind)) {
        return QuoteCapturability::unavailable();
    }
    return QuoteCapturability::fresh(found->second);
}

QuoteService::ListenerId QuoteService::addSyncListener(Listener listener) {
    const ListenerId id = m_nextListenerId++;
    m_syncListeners.push_back({id, std::move(listener)});
    return id;
}

QuoteService::ListenerId QuoteService::addChangeListener(Listener listener) {
    const ListenerId id = m_nextListenerId++;
    m_changeListeners.push_back({id, std::move(listener)});
    return id;
}

void QuoteService::removeListener(ListenerId id) {
    const auto matches = [id](const Registered& each) { return each.id == id; };
    std::erase_if(m_syncListeners, matches);
    std::erase_if(m_changeListeners, matches);
}

namespace {

// Listeners may add or remove listeners, or destroy the service, while they are called.
void callAll(std::vector<QuoteService::Listener> listeners) {
    for (const auto& listener : listeners) {
        listener();
    }
}

template <class Registered>
std::vector<QuoteService::Listener> listenersOf(const std::vector<Registered>& registered) {
    std::vector<QuoteService::Listener> listeners;
    listeners.reserve(registered.size());
    for (const auto& each : registered) {
        listeners.push_back(each.listener);
    }
    return listeners;
}

} // namespace

void QuoteService::postDidSync() {
    callAll(listenersOf(m_syncListeners));
}

void QuoteService::notifyChanged() {
    callAll(listenersOf(m_changeListeners));
}

} // namespace tallyfern
