#include "QuoteServiceTestSupport.h"

#include <gmock/gmock.h>

namespace tallyfern {
namespace {

using test::utc;
using Strings = std::vector<std::string>;

class QuoteServicePolling : public test::QuoteServiceFixture {
protected:
    void TearDown() override {
        if (m_service) {
            m_service->stopPolling();
        }
        m_executor->runAll();
    }

    // Alternates the two queues until the condition holds. While polling, the queues never run
    // dry, so runAll() would not return.
    void runUntil(const std::function<bool()>& condition) {
        for (int round = 0; round < 1000 && !condition(); ++round) {
            m_executor->runBackground();
            m_executor->runMain();
        }
        ASSERT_TRUE(condition());
    }
    void sync(const Strings& stocks, const QuoteService::CryptoSymbolCurrencies& crypto) {
        bool done = false;
        m_service->syncSymbols(stocks, crypto, [&] { done = true; });
        runUntil([&] { return done; });
    }
    std::vector<test::ScriptedQuoteProvider::Call> callsAfter(Instant moment) const {
        std::vector<test::ScriptedQuoteProvider::Call> later;
        for (auto& call : m_provider->calls()) {
            if (call.at > moment) {
                later.push_back(call);
            }
        }
        return later;
    }
};

TEST_F(QuoteServicePolling, APassFetchesOpenSharesAndEveryCurrencyAndPostsAfterEach) {
    m_clock->set(utc(2024, 1, 10, 16, 0)); // Wednesday 11:00 in New York
    const Instant start = m_clock->now();
    m_provider->setPrice("AAPL", "1");
    sync({"AAPL", "VOD.L"}, {{"btc", "USD"}, {"eth", "EUR"}});
    EXPECT_EQ(m_syncs, 1);
    EXPECT_EQ(m_provider->calls().size(), 3u) << "one refresh per kind and currency";
    EXPECT_TRUE(m_service->isPolling());

    runUntil([&] { return m_syncs == 4; });
    const auto polled = callsAfter(start);
    ASSERT_EQ(polled.size(), 3u);
    for (const auto& call : polled) {
        EXPECT_EQ(call.at, start.adding(300)) << "the first pass comes one interval later";
    }
    EXPECT_EQ(polled[0].symbols, (Strings{"AAPL", "VOD.L"}));
    EXPECT_FALSE(polled[0].crypto);
    EXPECT_TRUE(polled[1].crypto && polled[2].crypto);
    EXPECT_NE(polled[1].currency, polled[2].currency);
}

TEST_F(QuoteServicePolling, OnASaturdayASharesOnlyLoopFetchesAndPostsNothing) {
    m_clock->set(utc(2024, 1, 13, 17, 0));
    const Instant start = m_clock->now();
    sync({"AAPL", "SAP.DE"}, {});
    const int syncsAfterSync = m_syncs;
    runUntil([&] { return m_clock->now() >= start.adding(900); }); // three passes
    EXPECT_TRUE(callsAfter(start).empty());
    EXPECT_EQ(m_syncs, syncsAfterSync);
}

TEST_F(QuoteServicePolling, ACryptoOnlyLoopNeverAsksForShares) {
    const Instant start = m_clock->now();
    sync({}, {{"sol", "USD"}});
    runUntil([&] { return callsAfter(start).size() >= 2; });
    for (const auto& call : callsAfter(start)) {
        EXPECT_TRUE(call.crypto);
        EXPECT_EQ(call.symbols, Strings{"sol"});
    }
}

TEST_F(QuoteServicePolling, SyncWithTheSameSymbolsKeepsTheRunningLoopAndPostsAgain) {
    const Instant start = m_clock->now();
    sync({"AAPL", "MSFT"}, {});
    m_clock->advance(120);
    sync({"MSFT", "AAPL", "AAPL"}, {});
    EXPECT_EQ(m_syncs, 2);
    runUntil([&] { return !callsAfter(start.adding(1)).empty(); });
    EXPECT_EQ(callsAfter(start.adding(1)).front().at, start.adding(300))
        << "a restarted loop would have polled at 420 s";

    // Other symbols restart it.
    const Instant restart = m_clock->now();
    sync({"IBM"}, {});
    EXPECT_EQ(m_service->trackedStockSymbols(), (std::set<std::string>{"IBM"}));
    runUntil([&] { return !callsAfter(restart.adding(1)).empty(); });
    EXPECT_EQ(callsAfter(restart.adding(1)).front().symbols, Strings{"IBM"});
}

TEST_F(QuoteServicePolling, EmptySymbolsStopPollingAndClearTracking) {
    sync({"AAPL"}, {{"btc", "USD"}});
    ASSERT_TRUE(m_service->isPolling());
    sync({}, {});
    EXPECT_FALSE(m_service->isPolling());
    EXPECT_TRUE(m_service->trackedStockSymbols().empty());
    EXPECT_TRUE(m_service->trackedCryptoSymbolCurrencies().empty());
    const Instant stopped = m_clock->now();
    m_executor->runAll(); // returns: nothing polls any more
    EXPECT_TRUE(callsAfter(stopped).empty());
}

TEST_F(QuoteServicePolling, DestroyingTheServiceEndsThePollLoopAtOnce) {
    const Instant start = m_clock->now();
    sync({}, {{"btc", "USD"}});
    m_service.reset();
    m_executor->runAll();
    EXPECT_LT(m_clock->now().secondsSinceReferenceDate, start.adding(300).secondsSinceReferenceDate)
        << "the sleep ended without waiting out its interval";
    EXPECT_TRUE(callsAfter(start).size() <= 1u);
}

TEST_F(QuoteServicePolling, AnswersArrivingAfterTheServiceIsGoneAreDropped) {
    m_provider->setPrice("AAPL", "1");
    bool done = false;
    m_service->refresh({"AAPL"}, [&] { done = true; });
    m_service.reset();
    m_executor->runAll();
    EXPECT_FALSE(done);
    EXPECT_EQ(m_provider->calls().size(), 1u);
}

} // namespace
} // namespace tallyfern
