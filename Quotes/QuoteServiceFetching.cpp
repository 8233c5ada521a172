// The quote service's lookups, refreshes and forced fetches, and the merging of their answers.

#include "Quotes/QuoteService.h"

#include "Platform/Executor.h"
#include "Quotes/StockExchange.h"
#include "Quotes/SymbolText.h"

namespace tallyfern {

namespace {

std::vector<std::string> upperCasedAll(const std::vector<std::string>& symbols) {
    std::vector<std::string> keys;
    keys.reserve(symbols.size());
    for (const auto& symbol : symbols) {
        keys.push_back(upperCased(symbol));
    }
    return keys;
}

std::set<std::string> keysOf(const std::vector<FetchedQuote>& quotes) {
    std::set<std::string> keys;
    for (const auto& quote : quotes) {
        keys.insert(upperCased(quote.symbol));
    }
    return keys;
}

// Currency code to the crypto tickers priced in it.
std::map<std::string, std::vector<std::string>>
currencyGroups(const QuoteService::CryptoSymbolCurrencies& symbolCurrencies) {
    std::map<std::string, std::vector<std::string>> groups;
    for (const auto& [symbol, currency] : symbolCurrencies) {
        groups[currency].push_back(symbol);
    }
    return groups;
}

std::optional<FetchedQuote> quoteFiledAs(const std::vector<FetchedQuote>& quotes,
                                         const std::string& key) {
    for (const auto& quote : quotes) {
        if (upperCased(quote.symbol) == key) {
            return quote;
        }
    }
    return std::nullopt;
}

// A lookup that the source could not answer for any of the symbols asked (no network, a time-out)
// says so, rather than passing for "no such symbol".
std::exception_ptr unansweredError(const QuoteFetch& fetch,
                                   const std::vector<std::string>& requested) {
    if (!fetch.quotes.empty() || requested.empty())
        return nullptr;
    for (const auto& symbol : requested) {
        if (fetch.wasAnswered(symbol))
            return nullptr;
    }
    return std::make_exception_ptr(QuoteServiceUnreachable());
}

void finish(const QuoteService::Completion& completion) {
    if (completion) {
        completion();
    }
}

} // namespace

// --- Running provider calls ---

void QuoteService::fetchInBackground(ProviderCall call, std::function<void(FetchOutcome)> onMain) {
    std::weak_ptr<Executor> weakExecutor = m_executor;
    std::weak_ptr<int> alive = m_alive;
    m_executor->runInBackground([provider = m_provider, weakExecutor, alive, call = std::move(call),
                                 onMain = std::move(onMain)]() mutable {
        FetchOutcome outcome;
        try {
            outcome.fetch = call(*provider);
        } catch (...) {
            outcome.error = std::current_exception();
        }
        const auto executor = weakExecutor.lock();
        if (!executor) {
            return;
        }
        executor->postToMain(
            [alive, outcome = std::move(outcome), onMain = std::move(onMain)]() mutable {
                if (alive.expired()) {
                    return; // the service is gone
                }
                onMain(std::move(outcome));
            });
    });
}

void QuoteService::runInSequence(std::shared_ptr<std::vector<Step>> steps, std::size_t index,
                                 Completion completion) {
    if (index >= steps->size()) {
        finish(completion);
        return;
    }
    Step& step = (*steps)[index];
    step([this, steps, index, completion = std::move(completion)]() mutable {
        runInSequence(steps, index + 1, std::move(completion));
    });
}

// --- Merging ---

bool QuoteService::storeQuotes(const std::vector<FetchedQuote>& quotes) {
    bool changed = false;
    for (const auto& quote : quotes) {
        auto [slot, inserted] = m_quotes.try_emplace(upperCased(quote.symbol), quote);
        if (!inserted && !(slot->second == quote)) {
            slot->second = quote;
            changed = true;
        }
        changed = changed || inserted;
    }
    return changed;
}

bool QuoteService::mark(const std::string& key) {
    return m_probablyInvalidSymbols.insert(key).second;
}

bool QuoteService::unmarkAll(const std::vector<FetchedQuote>& quotes) {
    bool changed = false;
    for (const auto& quote : quotes) {
        changed = m_probablyInvalidSymbols.erase(upperCased(quote.symbol)) > 0 || changed;
    }
    return changed;
}

bool QuoteService::isLeftOut(const QuoteFetch& fetch, const AskedSymbol& asked, Marking marking) {
    if (!fetch.wasAnswered(asked.requested)) {
        return false; // the source could not be asked, which says nothing about the symbol
    }
    switch (marking) {
    case Marking::none:
        return false;
    case Marking::emptyAnswer:
        return fetch.quotes.empty();
    case Marking::leftOut:
        return !keysOf(fetch.quotes).contains(asked.key);
    }
    return false;
}

void QuoteService::mergeAnswer(const QuoteFetch& fetch, const std::vector<AskedSymbol>& asked,
                               Marking marking) {
    bool changed = storeQuotes(fetch.quotes);
    if (marking != Marking::none) {
        changed = unmarkAll(fetch.quotes) || changed;
        for (const auto& symbol : asked) {
            if (isLeftOut(fetch, symbol, marking)) {
                changed = mark(symbol.key) || changed;
            }
        }
    }
    // Every answer is saved, even one that changed nothing, so the file never lags behind memory
    // after a write that failed or a file that went missing.
    saveCache();
    if (changed) {
        notifyChanged();
    }
}

void QuoteService::fetchAndMerge(ProviderCall call, std::vector<AskedSymbol> asked, Marking marking,
                                 std::function<void(FetchOutcome)> then) {
    fetchInBackground(std::move(call), [this, asked = std::move(asked), marking,
                                        then = std::move(then)](FetchOutcome outcome) {
        if (!outcome.error) {
            mergeAnswer(outcome.fetch, asked, marking);
        }
        then(std::move(outcome));
    });
}

// --- Lookups ---

void QuoteService::lookupOne(ProviderCall call, AskedSymbol asked, QuoteCompletion completion) {
    const std::string key = asked.key;
    const std::string requested = asked.requested;
    fetchAndMerge(std::move(call), {std::move(asked)}, Marking::emptyAnswer,
                  [key, requested, completion = std::move(completion)](FetchOutcome outcome) {
                      if (!outcome.error)
                          outcome.error = unansweredError(outcome.fetch, {requested});
                      if (outcome.error) {
                          completion(std::nullopt, outcome.error);
                          return;
                      }
                      completion(quoteFiledAs(outcome.fetch.quotes, key), nullptr);
                  });
}

void QuoteService::lookupSingle(const std::string& symbol, QuoteCompletion completion) {
    const std::string key = upperCased(symbol);
    lookupOne([key](QuoteProvider& provider) { return provider.fetchStockQuotes({key}); },
              {key, key}, std::move(completion));
}

void QuoteService::lookupCryptoSingle(const std::string& symbol, const std::string& currencyCode,
                                      QuoteCompletion completion) {
    lookupOne(
        [symbol, currencyCode](QuoteProvider& provider) {
            return provider.fetchCryptoQuotes({symbol}, currencyCode);
        },
        {symbol, cryptoCacheKey(symbol, currencyCode)}, std::move(completion));
}

void QuoteService::lookupStockWithExpansion(const std::string& bareSymbol,
                                            const std::string& documentCurrencyCode,
                                            QuotesCompletion completion) {
    const std::vector<std::string> candidates =
        StockExchange::expandSymbol(bareSymbol, documentCurrencyCode);
    fetchAndMerge(
        [candidates](QuoteProvider& provider) { return provider.fetchStockQuotes(candidates); },
        {{bareSymbol, upperCased(bareSymbol)}}, Marking::leftOut,
        [candidates, completion = std::move(completion)](FetchOutcome outcome) {
            if (!outcome.error)
                outcome.error = unansweredError(outcome.fetch, candidates);
            if (outcome.error) {
                completion({}, outcome.error);
                return;
            }
            completion(std::move(outcome.fetch.quotes), nullptr);
        });
}

// --- Refreshes: only what is missing or due ---

void QuoteService::refresh(const std::vector<std::string>& symbols, Completion completion) {
    std::vector<std::string> due;
    std::vector<AskedSymbol> asked;
    for (auto& key : upperCasedAll(symbols)) {
        const auto found = m_quotes.find(key);
        if (found == m_quotes.end() || needsRefresh(found->second, SymbolKind::stock)) {
            due.push_back(key);
            asked.push_back({key, key});
        }
    }
    if (due.empty()) {
        finish(completion);
        return;
    }
    fetchAndMerge([due](QuoteProvider& provider) { return provider.fetchStockQuotes(due); },
                  std::move(asked), Marking::leftOut,
                  [completion = std::move(completion)](FetchOutcome) { finish(completion); });
}

void QuoteService::refreshCrypto(const std::vector<std::string>& symbols,
                                 const std::string& currencyCode, Completion completion) {
    std::vector<std::string> due;
    std::vector<AskedSymbol> asked;
    for (const auto& symbol : symbols) {
        const auto quote = fetchedCryptoQuote(symbol, currencyCode);
        if (!quote || needsRefresh(*quote, SymbolKind::crypto)) {
            due.push_back(symbol);
            asked.push_back({symbol, cryptoCacheKey(symbol, currencyCode)});
        }
    }
    if (due.empty()) {
        finish(completion);
        return;
    }
    fetchAndMerge(
        [due, currencyCode](QuoteProvider& provider) {
            return provider.fetchCryptoQuotes(due, currencyCode);
        },
        std::move(asked), Marking::leftOut,
        [completion = std::move(completion)](FetchOutcome) { finish(completion); });
}

void QuoteService::refreshAll(const std::vector<std::string>& stockSymbols,
                              const CryptoSymbolCurrencies& cryptoSymbolCurrencies,
                              Completion completion) {
    auto steps = std::make_shared<std::vector<Step>>();
    if (!stockSymbols.empty()) {
        steps->push_back([this, stockSymbols](Completion next) { refresh(stockSymbols, next); });
    }
    for (const auto& [currency, symbols] : currencyGroups(cryptoSymbolCurrencies)) {
        steps->push_back([this, symbols = symbols, currency = currency](Completion next) {
            refreshCrypto(symbols, currency, next);
        });
    }
    runInSequence(steps, 0, std::move(completion));
}

// --- Forced fetches: everything, whatever its age; they mark nothing ---

void QuoteService::forceRefresh(const std::vector<std::string>& symbols, Completion completion) {
    const std::vector<std::string> keys = upperCasedAll(symbols);
    if (keys.empty()) {
        finish(completion);
        return;
    }
    fetchAndMerge([keys](QuoteProvider& provider) { return provider.fetchStockQuotes(keys); }, {},
                  Marking::none,
                  [completion = std::move(completion)](FetchOutcome) { finish(completion); });
}

void QuoteService::forceRefreshCrypto(const std::vector<std::string>& symbols,
                                      const std::string& currencyCode, Completion completion) {
    if (symbols.empty()) {
        finish(completion);
        return;
    }
    fetchAndMerge(
        [symbols, currencyCode](QuoteProvider& provider) {
            return provider.fetchCryptoQuotes(symbols, currencyCode);
        },
        {}, Marking::none,
        [completion = std::move(completion)](FetchOutcome) { finish(completion); });
}

void QuoteService::forceRefreshAll(const std::vector<std::string>& stockSymbols,
                                   const CryptoSymbolCurrencies& cryptoSymbolCurrencies,
                                   Completion completion) {
    auto steps = std::make_shared<std::vector<Step>>();
    if (!stockSymbols.empty()) {
        steps->push_back(
            [this, stockSymbols](Completion next) { forceRefresh(stockSymbols, next); });
    }
    for (const auto& [currency, symbols] : currencyGroups(cryptoSymbolCurrencies)) {
        steps->push_back([this, symbols = symbols, currency = currency](Completion next) {
            forceRefreshCrypto(symbols, currency, next);
        });
    }
    runInSequence(steps, 0, [this, completion = std::move(completion)] {
        postDidSync();
        finish(completion);
    });
}

void QuoteService::syncSymbols(const std::vector<std::string>& stockSymbols,
                               const CryptoSymbolCurrencies& cryptoSymbolCurrencies,
                               Completion completion) {
    refreshAll(stockSymbols, cryptoSymbolCurrencies,
               [this, stockSymbols, cryptoSymbolCurrencies, completion = std::move(completion)] {
                   const std::set<std::string> stockSet(stockSymbols.begin(), stockSymbols.end());
                   if (stockSet != m_trackedStockSymbols ||
                       cryptoSymbolCurrencies != m_trackedCryptoSymbolCurrencies) {
                       m_trackedStockSymbols = stockSet;
                       m_trackedCryptoSymbolCurrencies = cryptoSymbolCurrencies;
                       startPolling(stockSymbols, cryptoSymbolCurrencies);
                       notifyChanged();
                   }
                   postDidSync();
                   finish(completion);
               });
}

} // namespace tallyfern
