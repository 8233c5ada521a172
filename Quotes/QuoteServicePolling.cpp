// The quote service's poll loop: every poll interval, all tracked share quotes while one of their
// exchanges is open, and all tracked crypto quotes at any hour.

#include "Quotes/QuoteService.h"

#include "Platform/Clock.h"
#include "Platform/Executor.h"
#include "Quotes/StockExchange.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <unordered_set>

namespace tallyfern {

namespace {

// A sleeping loop wakes this often to see whether it was stopped, so stopping it (or destroying
// the service) frees its background thread at once instead of after a whole interval.
constexpr double kSleepSlice = 1.0;
constexpr double kDefaultPollInterval = 300;
// Guards against a provider that asks for no pause at all.
constexpr double kMinimumPollInterval = 1;

} // namespace

// What one run of the loop polls, fixed when it starts.
struct QuoteService::PollLoop {
    std::atomic<bool> cancelled{false};
    std::vector<StockExchange> exchanges;
    std::vector<std::string> stockSymbols;
    std::map<std::string, std::vector<std::string>> currencyGroups;
};

void QuoteService::startPolling(const std::vector<std::string>& stockSymbols,
                                const CryptoSymbolCurrencies& cryptoSymbolCurrencies) {
    stopPolling();
    if (stockSymbols.empty() && cryptoSymbolCurrencies.empty()) {
        return;
    }
    auto loop = std::make_shared<PollLoop>();
    std::unordered_set<StockExchange> exchanges;
    for (const auto& symbol : stockSymbols) {
        exchanges.insert(StockExchange::fromSymbol(symbol));
    }
    loop->exchanges.assign(exchanges.begin(), exchanges.end());
    loop->stockSymbols = stockSymbols;
    for (const auto& [symbol, currency] : cryptoSymbolCurrencies) {
        loop->currencyGroups[currency].push_back(symbol);
    }
    m_poll = loop;
    schedulePollSleep(loop);
}

void QuoteService::stopPolling() {
    if (m_poll) {
        m_poll->cancelled = true;
        m_poll.reset();
    }
}

void QuoteService::setProvider(std::shared_ptr<QuoteProvider> provider) {
    stopPolling();
    m_provider = std::move(provider);
}

void QuoteService::schedulePollSleep(const std::shared_ptr<PollLoop>& loop) {
    double interval = m_provider ? m_provider->pollInterval() : kDefaultPollInterval;
    if (!std::isfinite(interval)) {
        interval = kDefaultPollInterval;
    }
    interval = std::max(interval, kMinimumPollInterval);
    const Instant wakeUp = m_clock->now().adding(interval);
    std::weak_ptr<Executor> weakExecutor = m_executor;
    std::weak_ptr<int> alive = m_alive;
    m_executor->runInBackground([this, clock = m_clock, loop, wakeUp, weakExecutor, alive] {
        while (!loop->cancelled && !alive.expired()) {
            const double remaining =
                wakeUp.secondsSinceReferenceDate - clock->now().secondsSinceReferenceDate;
            if (!(remaining > 0)) {
                break;
            }
            clock->sleep(std::min(remaining, kSleepSlice));
        }
        const auto executor = weakExecutor.lock();
        if (!executor || loop->cancelled) {
            return;
        }
        executor->postToMain([this, loop, alive] {
            // `this` is used only after the main thread has seen the service alive.
            if (loop->cancelled || alive.expired()) {
                return;
            }
            runPollPass(loop);
        });
    });
}

void QuoteService::runPollPass(const std::shared_ptr<PollLoop>& loop) {
    const Instant now = m_clock->now();
    auto steps = std::make_shared<std::vector<Step>>();
    const bool anyExchangeOpen =
        std::any_of(loop->exchanges.begin(), loop->exchanges.end(),
                    [now](StockExchange exchange) { return exchange.isOpen(now); });
    if (!loop->stockSymbols.empty() && anyExchangeOpen) {
        steps->push_back([this, loop](Completion next) {
            forceRefresh(loop->stockSymbols, [this, next] {
                postDidSync();
                next();
            });
        });
    }
    for (const auto& [currency, symbols] : loop->currencyGroups) {
        steps->push_back([this, symbols = symbols, currency = currency](Completion next) {
            forceRefreshCrypto(symbols, currency, [this, next] {
                postDidSync();
                next();
            });
        });
    }
    runInSequence(steps, 0, [this, loop] {
        if (!loop->cancelled) {
            schedulePollSleep(loop);
        }
    });
}

} // namespace tallyfern
