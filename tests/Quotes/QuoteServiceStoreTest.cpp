#include "QuoteServiceTestSupport.h"

#include <gmock/gmock.h>

namespace tallyfern {
namespace {

using test::quote;
using test::utc;

class QuoteServiceStore : public test::QuoteServiceFixture {};

TEST_F(QuoteServiceStore, LookupsUpperCaseTheirKeys) {
    FetchedQuote shop = quote("SHOP.TO", "100", m_clock->now());
    shop.companyName = "Shopify";
    shop.dividendRate = Decimal::precise("0.5");
    seed({shop, quote("BTC-USD", "42000", m_clock->now()), quote("ZZZ", "1", m_clock->now())},
         {"ZZZ"});

    EXPECT_EQ(m_service->fetchedQuote("shop.to"), shop);
    EXPECT_EQ(m_service->companyName("Shop.To"), "Shopify");
    EXPECT_EQ(m_service->companyName("NONE"), std::nullopt);
    EXPECT_EQ(m_service->fetchedCryptoQuote("bTc", "uSd"), m_service->fetchedQuote("btc-usd"));
    ASSERT_TRUE(m_service->fetchedCryptoQuote("btc", "usd").has_value());
    EXPECT_EQ(m_service->fetchedCryptoQuote("btc", "eur"), std::nullopt);
    // A marked key still answers lookups.
    EXPECT_TRUE(m_service->fetchedQuote("zzz").has_value());

    const auto rates = m_service->snapshotDividendRates();
    ASSERT_EQ(rates.size(), 1u);
    EXPECT_EQ(rates.at("SHOP.TO"),
              (QuoteService::DividendRate{Decimal::precise("0.5"), shop.fetchedAt}));
}

TEST_F(QuoteServiceStore, DividendRatesAreEmptyWithoutRates) {
    seed({quote("AAPL", "1", m_clock->now())});
    EXPECT_TRUE(m_service->snapshotDividendRates().empty());
}

TEST_F(QuoteServiceStore, TheCacheFileRoundTrips) {
    m_provider->setPrice("AAPL", "189.5", "0.96");
    m_provider->setPrice("BTC-EUR", "61000.25");
    m_service->refresh({"aapl", "nope"});
    m_service->refreshCrypto({"btc"}, "eur");
    m_executor->runAll();

    const auto onDisk = cacheOnDisk();
    EXPECT_THAT(onDisk.quotes, ::testing::SizeIs(2));
    EXPECT_EQ(onDisk.probablyInvalidSymbols, (std::set<std::string>{"NOPE"}));
    const std::string text = test::readFile(cacheFile());
    EXPECT_NE(text.find(R"("price":189.5)"), std::string::npos) << "decimals are JSON numbers";

    auto reloaded = makeService();
    EXPECT_EQ(reloaded->quotes(), m_service->quotes());
    EXPECT_EQ(reloaded->probablyInvalidSymbols(), m_service->probablyInvalidSymbols());
    EXPECT_EQ(reloaded->unreadableCacheMovedTo(), std::nullopt);
}

TEST_F(QuoteServiceStore, AnUnreadableCacheIsMovedAsideAndTheStoreStartsEmpty) {
    struct Case {
        const char* name;
        std::string contents;
    };
    const Case kCases[] = {
        {"no probablyInvalidSymbols", R"({"quotes":{}})"},
        {"no quotes", R"({"probablyInvalidSymbols":[]})"},
        {"empty file", ""},
        {"not JSON", "quotes!"},
        {"a quote that does not decode",
         R"({"quotes":{"A":{"symbol":"A","price":"x"}},"probablyInvalidSymbols":[]})"},
        {"an array", "[]"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        test::writeFile(dir.path() / "quotes.json", c.contents);
        test::writeFile(dir.path() / "quotes-unreadable.json", "an earlier one");
        QuoteService service(m_provider, dir.path(), m_clock, m_executor);
        EXPECT_TRUE(service.quotes().empty());
        EXPECT_TRUE(service.probablyInvalidSymbols().empty());
        const auto aside = dir.path() / "quotes-unreadable-2.json";
        EXPECT_EQ(service.unreadableCacheMovedTo(), aside);
        EXPECT_EQ(test::readFile(aside), c.contents) << "kept as it was";
        EXPECT_EQ(test::readFile(dir.path() / "quotes-unreadable.json"), "an earlier one");
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "quotes.json"));

        // The next save writes a new cache.
        m_provider->setPrice("AAPL", "1");
        service.refresh({"AAPL"});
        m_executor->runAll();
        EXPECT_THAT(QuoteCacheFile::decoded(test::readFile(dir.path() / "quotes.json")).quotes,
                    ::testing::SizeIs(1));
    }
}

TEST_F(QuoteServiceStore, AKeyWithLowerCaseLettersLoadsButNoLookupFindsIt) {
    const FetchedQuote lower = quote("aapl", "1", m_clock->now());
    m_service.reset();
    QuoteCacheFile::Envelope envelope;
    envelope.quotes.emplace("aapl", lower);
    test::writeFile(cacheFile(), QuoteCacheFile::encoded(envelope));
    m_service = makeService();
    EXPECT_EQ(m_service->quotes().count("aapl"), 1u);
    EXPECT_EQ(m_service->fetchedQuote("aapl"), std::nullopt);
}

// Runs background work newest first, the worst order for cache writes.
class ReversingExecutor final : public Executor {
public:
    void runInBackground(Task task) override { m_background.push_back(std::move(task)); }
    void postToMain(Task task) override { m_main.push_back(std::move(task)); }
    void runMain() {
        while (!m_main.empty()) {
            Task task = std::move(m_main.front());
            m_main.erase(m_main.begin());
            task();
        }
    }
    void runNewestBackground() {
        Task task = std::move(m_background.back());
        m_background.pop_back();
        task();
    }
    void runBackgroundNewestFirst() {
        while (!m_background.empty()) {
            runNewestBackground();
        }
    }

private:
    std::vector<Task> m_background;
    std::vector<Task> m_main;
};

TEST_F(QuoteServiceStore, CacheWritesEndWithTheNewestContentWhateverTheirOrder) {
    auto executor = std::make_shared<ReversingExecutor>();
    QuoteService service(m_provider, m_dir.path(), m_clock, executor);
    for (const char* price : {"4", "5"}) {
        m_provider->setPrice("AAPL", price);
        m_clock->advance(1000); // stale again while the market is open
        service.refresh({"AAPL"});
        executor->runNewestBackground(); // the fetch, leaving earlier writes queued
        executor->runMain();             // the merge, which queues a write
    }
    // Two writes are queued; the newer runs first and the older must not undo it.
    executor->runBackgroundNewestFirst();
    EXPECT_EQ(QuoteCacheFile::decoded(test::readFile(cacheFile())).quotes.at("AAPL").price,
              Decimal(5));
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(m_dir.path())) {
        ++files;
    }
    EXPECT_EQ(files, 1u) << "no temporary file is left behind";
}

struct StaleCase {
    const char* name;
    std::string symbol;
    SymbolKind kind;
    Instant fetchedAt;
    Instant now;
    bool stale;
};

TEST_F(QuoteServiceStore, StalenessFollowsTheStaleIntervalAndTheExchangesHours) {
    const Instant noon = utc(2024, 1, 10, 17, 0);       // Wednesday 12:00 EST, open
    const Instant afterClose = utc(2024, 1, 10, 21, 5); // Wednesday 16:05 EST
    const Instant fridayAfterClose = utc(2024, 1, 12, 21, 5);
    const StaleCase kCases[] = {
        {"share 900 s old while open", "AAPL", SymbolKind::stock, noon.adding(-900), noon, false},
        {"share 901 s old while open", "AAPL", SymbolKind::stock, noon.adding(-901), noon, true},
        {"share fetched after the close, that evening", "AAPL", SymbolKind::stock, afterClose,
         utc(2024, 1, 11, 3, 0), false},
        {"share fetched Friday after the close, on Sunday", "AAPL", SymbolKind::stock,
         fridayAfterClose, utc(2024, 1, 14, 17, 0), false},
        {"… on Monday 09:29", "AAPL", SymbolKind::stock, fridayAfterClose, utc(2024, 1, 15, 14, 29),
         false},
        {"… on Monday 09:30, once trading starts", "AAPL", SymbolKind::stock, fridayAfterClose,
         utc(2024, 1, 15, 14, 30), true},
        {"share fetched before the last close, exchange closed", "AAPL", SymbolKind::stock,
         utc(2024, 1, 10, 20, 0), utc(2024, 1, 10, 22, 0), true},
        {"crypto 900 s old on a Sunday", "BTC-USD", SymbolKind::crypto,
         utc(2024, 1, 14, 17, 0).adding(-900), utc(2024, 1, 14, 17, 0), false},
        {"crypto 901 s old on a Sunday", "BTC-USD", SymbolKind::crypto,
         utc(2024, 1, 14, 17, 0).adding(-901), utc(2024, 1, 14, 17, 0), true},
        {"fetched in the future", "AAPL", SymbolKind::stock, noon.adding(3600), noon, false},
        // At Thursday 09:00 GMT London trades and New York does not: an unknown suffix follows
        // New York's hours.
        {"London share after London opens", "VOD.L", SymbolKind::stock, afterClose,
         utc(2024, 1, 11, 9, 0), true},
        {"unknown suffix, New York hours", "ABC.ZZ", SymbolKind::stock, afterClose,
         utc(2024, 1, 11, 9, 0), false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        m_clock->set(c.now);
        EXPECT_EQ(m_service->needsRefresh(quote(c.symbol, "1", c.fetchedAt), c.kind), c.stale);
    }
}

} // namespace
} // namespace tallyfern
