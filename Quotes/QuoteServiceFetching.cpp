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

// --- Lookups ---

void QuoteService::lookupSingle(const std::string& symbol, QuoteCompletion completion) {
    const std::string key = upperCased(symbol);
    fetchInBackground([key](QuoteProvider& provider) { return provider.fetchStockQuotes({key}); },
                      [this, key, completion = std::move(completion)](FetchOutcome outcome) {
                          if (outcome.error) {
                              completion(std::nullopt, outcome.error);
                              return;
                          }
                          const auto& quotes = outcome.fetch.quotes;
                          bool changed = storeQuotes(quotes);
                          changed = unmarkAll(quotes) || changed;
                          if (quotes.empty() && outcome.fetch.wasAnswered(key)) {
                              changed = mark(key) || changed;
                          }
                          std::optional<FetchedQuote> match;
                          for (const auto& quote : quotes) {
                              if (upperCased(quote.symbol) == key) {
                                  match = quote;
                                  break;
                              }
                          }
                          if (changed || !quotes.empty()) {
                              saveCache();
                          }
                          if (changed) {
                              notifyChanged();
                          }
                          completion(std::move(match), nullptr);
                      });
}

void QuoteService::lookupCryptoSingle(const std::string& symbol, const std::string& currencyCode,
                                      QuoteCompletion completion) {
    const std::string key = upperCased(symbol) + "-" + upperCased(currencyCode);
    fetchInBackground(
        [symbol, currencyCode](QuoteProvider& provider) {
            return provider.fetchCryptoQuotes({symbol}, currencyCode);
        },
        [this, symbol, key, completion = std::move(completion)](FetchOutcome outcome) {
            if (outcome.error) {
                completion(std::nullopt, outcome.error);
                return;
            }
            const auto& quotes = outcome.fetch.quotes;
            bool changed = storeQuotes(quotes);
            changed = unmarkAll(quotes) || changed;
            if (quotes.empty() && outcome.fetch.wasAnswered(symbol)) {
                changed = mark(key) || changed;
            }
            std::optional<FetchedQuote> match;
            for (const auto& quote : quotes) {
                if (upperCased(quote.symbol) == key) {
                    match = quote;
                    break;
                }
            }
            if (changed || !quotes.empty()) {
                saveCache();
            }
            if (changed) {
                notifyChanged();
            }
            completion(std::move(match), nullptr);
        });
}

void QuoteService::lookupStockWithExpansion(const std::string& bareSymbol,
                                            const std::string& documentCurrencyCode,
                                            QuotesCompletion completion) {
    const std::vector<std::string> candidates =
        StockExchange::expandSymbol(bareSymbol, documentCurrencyCode);
    const std::string bareKey = upperCased(bareSymbol);
    fetchInBackground(
        [candidates](QuoteProvider& provider) { return provider.fetchStockQuotes(candidates); },
        [this, bareSymbol, bareKey, completion = std::move(completion)](FetchOutcome outcome) {
            if (outcome.error) {
                completion({}, outcome.error);
                return;
            }
            const auto& quotes = outcome.fetch.quotes;
            bool changed = storeQuotes(quotes);
            changed = unmarkAll(quotes) || changed;
            if (!keysOf(quotes).contains(bareKey) && outcome.fetch.wasAnswered(bareSymbol)) {
                changed = mark(bareKey) || changed;
            }
            if (changed || !quotes.empty()) {
                saveCache();
            }
            if (changed) {
                notifyChanged();
            }
            completion(std::move(outcome.fetch.quotes), nullptr);
        });
}

// --- Refreshes: only what is missing or due ---

void QuoteService::refresh(const std::vector<std::string>& symbols, Completion completion) {
    std::vector<std::string> due;
    for (auto& key : upperCasedAll(symbols)) {
        const auto found = m_quotes.find(key);
        if (found == m_quotes.end() || needsRefresh(found->second, SymbolKind::stock)) {
            due.push_back(std::move(key));
        }
    }
    if (due.empty()) {
        finish(completion);
        return;
    }
    fetchInBackground([due](QuoteProvider& provider) { return provider.fetchStockQuotes(due); },
                      [this, due, completion = std::move(completion)](FetchOutcome outcome) {
                          if (!outcome.error) {
                              const auto& quotes = outcome.fetch.quotes;
                              const std::set<std::string> returned = keysOf(quotes);
                              bool changed = storeQuotes(quotes);
                              changed = unmarkAll(quotes) || changed;
                              for (const auto& key : due) {
                                  if (!returned.contains(key) && outcome.fetch.wasAnswered(key)) {
                                      changed = mark(key) || changed;
                                  }
                              }
                              saveCache();
                              if (changed) {
                                  notifyChanged();
                              }
                          }
                          finish(completion);
                      });
}

void QuoteService::refreshCrypto(const std::vector<std::string>& symbols,
                                 const std::string& currencyCode, Completion completion) {
    std::vector<std::string> due;
    for (const auto& symbol : symbols) {
        const auto quote = fetchedCryptoQuote(symbol, currencyCode);
        if (!quote || needsRefresh(*quote, SymbolKind::crypto)) {
            due.push_back(symbol);
        }
    }
    if (due.empty()) {
        finish(completion);
        return;
    }
    fetchInBackground(
        [due, currencyCode](QuoteProvider& provider) {
            return provider.fetchCryptoQuotes(due, currencyCode);
        },
        [this, due, currencyCode, completion = std::move(completion)](FetchOutcome outcome) {
            if (!outcome.error) {
                const auto& quotes = outcome.fetch.quotes;
                const std::set<std::string> returned = keysOf(quotes);
                bool changed = storeQuotes(quotes);
                changed = unmarkAll(quotes) || changed;
                for (const auto& symbol : due) {
                    const std::string key = upperCased(symbol) + "-" + upperCased(currencyCode);
                    if (!returned.contains(key) && outcome.fetch.wasAnswered(symbol)) {
                        changed = mark(key) || changed;
                    }
                }
                saveCache();
                if (changed) {
                    notifyChanged();
                }
            }
            finish(completion);
        });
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
    fetchInBackground([keys](QuoteProvider& provider) { return provider.fetchStockQuotes(keys); },
                      [this, completion = std::move(completion)](FetchOutcome outcome) {
                          if (!outcome.error) {
                              const bool changed = storeQuotes(outcome.fetch.quotes);
                              saveCache();
                              if (changed) {
                                  notifyChanged();
                              }
                          }
                          finish(completion);
                      });
}

void QuoteService::forceRefreshCrypto(const std::vector<std::string>& symbols,
                                      const std::string& currencyCode, Completion completion) {
    if (symbols.empty()) {
        finish(completion);
        return;
    }
    fetchInBackground(
        [symbols, currencyCode](QuoteProvider& provider) {
            return provider.fetchCryptoQuotes(symbols, currencyCode);
        },
        [this, completion = std::move(completion)](FetchOutcome outcome) {
            if (!outcome.error) {
                const bool changed = storeQuotes(outcome.fetch.quotes);
                saveCache();
                if (changed) {
                    notifyChanged();
                }
            }
            finish(completion);
        });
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
