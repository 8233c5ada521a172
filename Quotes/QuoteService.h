#pragma once

// The one object through which the application reads and fetches market prices.
//
// It keeps the latest quote of every symbol it has fetched under an upper-cased cache key (a share
// under its ticker, a crypto-currency under TICKER-CURRENCY), remembers the keys that the quote
// service answered without (`probablyInvalidSymbols`), and keeps both in the cache file
// "quotes.json" of a caches folder. Lookups answer at once from memory; refreshes ask the
// provider only for missing or stale quotes; a poll loop keeps the tracked symbols current; and
// listeners hear "quotesDidSync" once after each sync, forced refresh and poll fetch.
//
// Policies:
// - Main thread only. Provider calls run through the executor's background queue and their
//   answers are merged back on the main thread, in the order they arrive. Tasks that come back
//   after the service is gone do nothing.
// - A key is marked probably invalid only when the quote service answered a lookup or refresh and
//   left the key out. A request that could not be answered (no network, a time-out, a server
//   error) marks nothing, so an offline machine never turns its holdings into "skip" and a
//   snapshot is never captured without prices merely because the service was unreachable.
// - Time comes from the injected clock; the poll loop sleeps through it, so tests never wait.
// - Provider errors reach the callers of the lookups (as an exception_ptr) and are swallowed by
//   refreshes. A lookup that the source answered for none of its symbols fails with
//   QuoteServiceUnreachable, so the caller can tell "offline" from "no such symbol". Every fetch
//   that comes back without an error saves the cache, whether or not its answer changed anything; a
//   fetch that threw saves nothing. Change listeners hear only of answers that changed something.
//   Cache writes happen in the background and their failures are ignored.

#include "Quotes/FetchedQuote.h"
#include "Quotes/QuoteCapturability.h"
#include "Quotes/QuoteProvider.h"
#include "Quotes/SymbolKind.h"

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tallyfern {

// The quote source could not be reached for a lookup (no network, a time-out, a server error).
class QuoteServiceUnreachable : public std::runtime_error {
public:
    QuoteServiceUnreachable() : std::runtime_error("The quote service could not be reached.") {}
};

class Clock;
class Executor;
class QuoteCacheFile;

class QuoteService {
public:
    static constexpr std::string_view kQuotesDidSync = "quotesDidSync";

    using CryptoSymbolCurrencies = std::map<std::string, std::string>; // ticker to currency code
    using Completion = std::function<void()>;
    // A lookup's quote, or the provider's error.
    using QuoteCompletion = std::function<void(std::optional<FetchedQuote>, std::exception_ptr)>;
    using QuotesCompletion = std::function<void(std::vector<FetchedQuote>, std::exception_ptr)>;
    using Listener = std::function<void()>;
    using ListenerId = std::uint64_t;

    struct DividendRate {
        Decimal rate;
        Instant fetchedAt;
        friend bool operator==(const DividendRate&, const DividendRate&) = default;
    };

    // Loads "quotes.json" from the caches folder (see QuoteCacheFile for an unreadable one).
    QuoteService(std::shared_ptr<QuoteProvider> provider, const std::filesystem::path& cachesFolder,
                 std::shared_ptr<const Clock> clock, std::shared_ptr<Executor> executor);
    // Ends the poll loop at its next wake-up; a pending cache write still completes.
    ~QuoteService();
    QuoteService(const QuoteService&) = delete;
    QuoteService& operator=(const QuoteService&) = delete;

    // --- Store ---
    [[nodiscard]] const std::unordered_map<std::string, FetchedQuote>& quotes() const {
        return m_quotes;
    }
    [[nodiscard]] const std::unordered_set<std::string>& probablyInvalidSymbols() const {
        return m_probablyInvalidSymbols;
    }
    [[nodiscard]] const std::set<std::string>& trackedStockSymbols() const {
        return m_trackedStockSymbols;
    }
    [[nodiscard]] const CryptoSymbolCurrencies& trackedCryptoSymbolCurrencies() const {
        return m_trackedCryptoSymbolCurrencies;
    }
    [[nodiscard]] bool isPolling() const { return m_poll != nullptr; }
    [[nodiscard]] const std::filesystem::path& cachePath() const;
    // Where an unreadable cache file was moved at start, for the application to tell the user.
    [[nodiscard]] const std::optional<std::filesystem::path>& unreadableCacheMovedTo() const {
        return m_unreadableCacheMovedTo;
    }

    // --- Lookups: memory only; stale and marked quotes are returned like any other ---
    [[nodiscard]] std::optional<FetchedQuote> fetchedQuote(std::string_view symbol) const;
    [[nodiscard]] std::optional<FetchedQuote>
    fetchedCryptoQuote(std::string_view symbol, std::string_view currencyCode) const;
    [[nodiscard]] std::optional<std::string> companyName(std::string_view symbol) const;
    // Every cached quote with a dividend rate, by cache key.
    [[nodiscard]] std::map<std::string, DividendRate> snapshotDividendRates() const;
    // Older than the stale interval, unless a share quote was fetched at or after its exchange's
    // most recent close and the exchange is still closed.
    [[nodiscard]] bool needsRefresh(const FetchedQuote& quote, SymbolKind kind) const;

    // --- Capturability for snapshots ---
    [[nodiscard]] QuoteCapturability capturability(std::optional<std::string_view> symbol,
                                                   SymbolKind kind,
                                                   std::string_view itemCurrencyCode) const;
    // Within the stale interval, or (shares) fetched at or after the exchange's most recent close.
    [[nodiscard]] bool hasLatestSession(const FetchedQuote& quote, SymbolKind kind) const;

    // --- Fetching; completions run on the main thread ---
    void lookupSingle(const std::string& symbol, QuoteCompletion completion);
    void lookupCryptoSingle(const std::string& symbol, const std::string& currencyCode,
                            QuoteCompletion completion);
    // The ticker search of a new holding: the ticker and its exchange-suffixed form.
    void lookupStockWithExpansion(const std::string& bareSymbol,
                                  const std::string& documentCurrencyCode,
                                  QuotesCompletion completion);
    void refresh(const std::vector<std::string>& symbols, Completion completion = {});
    void refreshCrypto(const std::vector<std::string>& symbols, const std::string& currencyCode,
                       Completion completion = {});
    void refreshAll(const std::vector<std::string>& stockSymbols,
                    const CryptoSymbolCurrencies& cryptoSymbolCurrencies,
                    Completion completion = {});
    // Fetches everything whatever its age, then posts "quotesDidSync".
    void forceRefreshAll(const std::vector<std::string>& stockSymbols,
                         const CryptoSymbolCurrencies& cryptoSymbolCurrencies,
                         Completion completion = {});
    // Refreshes a document's symbols, tracks them (restarting the poll loop when they differ from
    // the tracked ones), then posts "quotesDidSync".
    void syncSymbols(const std::vector<std::string>& stockSymbols,
                     const CryptoSymbolCurrencies& cryptoSymbolCurrencies,
                     Completion completion = {});
    // Every poll interval: all share quotes while one of their exchanges is open, and all crypto
    // quotes at any hour, each followed by "quotesDidSync". Empty lists stop polling.
    void startPolling(const std::vector<std::string>& stockSymbols,
                      const CryptoSymbolCurrencies& cryptoSymbolCurrencies);
    void stopPolling();
    void setProvider(std::shared_ptr<QuoteProvider> provider);

    // --- Listeners, called on the main thread ---
    // "quotesDidSync".
    ListenerId addSyncListener(Listener listener);
    // Any change of the store, the tracked symbols or polling.
    ListenerId addChangeListener(Listener listener);
    void removeListener(ListenerId id);

private:
    struct FetchOutcome {
        QuoteFetch fetch;
        std::exception_ptr error;
    };
    struct PollLoop;
    using Step = std::function<void(Completion)>;
    using ProviderCall = std::function<QuoteFetch(QuoteProvider&)>;

    void loadCache();
    void saveCache();
    void fetchInBackground(ProviderCall call, std::function<void(FetchOutcome)> onMain);
    void runInSequence(std::shared_ptr<std::vector<Step>> steps, std::size_t index,
                       Completion completion);

    // A symbol a fetch asked for: exactly as the provider was asked, and the key its quote is
    // cached under.
    struct AskedSymbol {
        std::string requested;
        std::string key;
    };
    // Which asked keys an answer marks as probably invalid.
    enum class Marking {
        none,        // forced fetches: marks are left as they are, answered keys stay marked
        emptyAnswer, // single lookups: every asked key, only when the answer holds no quote at all
        leftOut,     // every asked key the answer has no quote for
    };
    // Runs a provider call in the background and, unless it threw, merges its answer on the main
    // thread before handing the outcome on.
    void fetchAndMerge(ProviderCall call, std::vector<AskedSymbol> asked, Marking marking,
                       std::function<void(FetchOutcome)> then);
    void mergeAnswer(const QuoteFetch& fetch, const std::vector<AskedSymbol>& asked,
                     Marking marking);
    [[nodiscard]] static bool isLeftOut(const QuoteFetch& fetch, const AskedSymbol& asked,
                                        Marking marking);
    void lookupOne(ProviderCall call, AskedSymbol asked, QuoteCompletion completion);

    // Merging answers; each returns whether it changed something.
    bool storeQuotes(const std::vector<FetchedQuote>& quotes);
    bool mark(const std::string& key);
    bool unmarkAll(const std::vector<FetchedQuote>& quotes);

    void forceRefresh(const std::vector<std::string>& symbols, Completion completion);
    void forceRefreshCrypto(const std::vector<std::string>& symbols,
                            const std::string& currencyCode, Completion completion);
    void schedulePollSleep(const std::shared_ptr<PollLoop>& loop);
    void runPollPass(const std::shared_ptr<PollLoop>& loop);

    void postDidSync();
    void notifyChanged();

    std::shared_ptr<QuoteProvider> m_provider;
    std::shared_ptr<const Clock> m_clock;
    std::shared_ptr<Executor> m_executor;
    std::shared_ptr<QuoteCacheFile> m_cacheFile;
    std::optional<std::filesystem::path> m_unreadableCacheMovedTo;
    // Tasks coming back to the main thread hold this weakly and find out whether the service
    // still exists.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);

    std::unordered_map<std::string, FetchedQuote> m_quotes;
    std::unordered_set<std::string> m_probablyInvalidSymbols;
    std::set<std::string> m_trackedStockSymbols;
    CryptoSymbolCurrencies m_trackedCryptoSymbolCurrencies;
    std::shared_ptr<PollLoop> m_poll;

    struct Registered {
        ListenerId id;
        Listener listener;
    };
    std::vector<Registered> m_syncListeners;
    std::vector<Registered> m_changeListeners;
    ListenerId m_nextListenerId = 1;
};

} // namespace tallyfern
