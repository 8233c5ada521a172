#include "QuoteServiceTestSupport.h"

#include <gmock/gmock.h>

namespace tallyfern {
namespace {

using test::quote;
using test::utc;
using Mode = test::ScriptedQuoteProvider::Mode;
using ::testing::ElementsAre;
using Strings = std::vector<std::string>;

class QuoteServiceFetching : public test::QuoteServiceFixture {
protected:
    struct LookupResult {
        std::optional<FetchedQuote> quote;
        std::exception_ptr error;
        bool called = false;
    };
    LookupResult lookup(const std::string& symbol) {
        LookupResult result;
        m_service->lookupSingle(symbol,
                                [&](std::optional<FetchedQuote> quote, std::exception_ptr error) {
                                    result = {std::move(quote), error, true};
                                });
        m_executor->runAll();
        return result;
    }
};

TEST_F(QuoteServiceFetching, LookupMarksAKeyTheServiceLeftOutAndClearsItWhenAnswered) {
    LookupResult result = lookup("shop");
    ASSERT_TRUE(result.called);
    EXPECT_EQ(result.quote, std::nullopt);
    EXPECT_EQ(marked(), (std::set<std::string>{"SHOP"}));
    EXPECT_EQ(m_provider->calls().at(0).symbols, Strings{"SHOP"});
    EXPECT_EQ(cacheOnDisk().probablyInvalidSymbols, (std::set<std::string>{"SHOP"}));

    m_provider->setPrice("SHOP", "70");
    result = lookup("Shop");
    ASSERT_TRUE(result.quote.has_value());
    EXPECT_EQ(result.quote->price, Decimal(70));
    EXPECT_TRUE(marked().empty());
    EXPECT_EQ(m_syncs, 0) << "lookups post nothing";
}

TEST_F(QuoteServiceFetching, LookupStoresAnotherSymbolsQuoteButReturnsNothing) {
    m_provider->setPrice("OTHER", "3");
    m_provider->answerWith({"OTHER"});
    const LookupResult result = lookup("ASKED");
    EXPECT_EQ(result.quote, std::nullopt);
    EXPECT_TRUE(m_service->fetchedQuote("OTHER").has_value());
    EXPECT_TRUE(marked().empty());
}

TEST_F(QuoteServiceFetching, LookupWhileTheServiceIsUnreachableFailsAndMarksNothing) {
    m_provider->setMode(Mode::unreachable);
    const LookupResult result = lookup("AAPL");
    EXPECT_EQ(result.quote, std::nullopt);
    ASSERT_NE(result.error, nullptr) << "offline is not \"no such symbol\"";
    EXPECT_THROW(std::rethrow_exception(result.error), QuoteServiceUnreachable);
    std::exception_ptr expansionError;
    m_service->lookupStockWithExpansion("shop", "CAD",
                                        [&](auto, auto error) { expansionError = error; });
    m_executor->runAll();
    EXPECT_NE(expansionError, nullptr);
    EXPECT_TRUE(marked().empty());
}

TEST_F(QuoteServiceFetching, LookupPassesOnTheProvidersErrorAndChangesNothing) {
    m_provider->setMode(Mode::throwing);
    const LookupResult result = lookup("AAPL");
    ASSERT_NE(result.error, nullptr);
    EXPECT_THROW(std::rethrow_exception(result.error), std::runtime_error);
    EXPECT_TRUE(marked().empty());
    EXPECT_FALSE(std::filesystem::exists(cacheFile())) << "nothing was saved";
}

TEST_F(QuoteServiceFetching, CryptoLookupAsksForTheTickerInItsCurrency) {
    m_provider->setPrice("BTC-EUR", "61000");
    std::optional<FetchedQuote> found;
    m_service->lookupCryptoSingle("btc", "eur", [&](auto quote, auto) { found = quote; });
    m_service->lookupCryptoSingle("xyz", "EUR", [](auto, auto) {});
    m_executor->runAll();
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->symbol, "BTC-EUR");
    EXPECT_EQ(m_provider->calls().at(0).symbols, Strings{"btc"});
    EXPECT_EQ(m_provider->calls().at(0).currency, "eur");
    EXPECT_EQ(marked(), (std::set<std::string>{"XYZ-EUR"}));
}

TEST_F(QuoteServiceFetching, ExpansionSearchMarksTheBareTickerWhenOnlyTheSuffixedOneIsFound) {
    m_provider->setPrice("shop.TO", "95");
    std::vector<FetchedQuote> found;
    m_service->lookupStockWithExpansion("shop", "CAD",
                                        [&](auto quotes, auto) { found = std::move(quotes); });
    m_executor->runAll();
    EXPECT_EQ(m_provider->calls().at(0).symbols, (Strings{"shop", "shop.TO"}));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].symbol, "shop.TO");
    EXPECT_EQ(m_service->fetchedQuote("SHOP.TO")->price, Decimal(95));
    EXPECT_EQ(marked(), (std::set<std::string>{"SHOP"}));

    // A document in dollars searches the bare ticker alone.
    m_provider->setPrice("shop", "70");
    m_service->lookupStockWithExpansion("shop", "USD",
                                        [&](auto quotes, auto) { found = std::move(quotes); });
    m_executor->runAll();
    EXPECT_EQ(m_provider->calls().at(1).symbols, Strings{"shop"});
    EXPECT_TRUE(marked().empty());
}

TEST_F(QuoteServiceFetching, RefreshAsksOnlyForMissingOrStaleQuotes) {
    seed({quote("AAPL", "1", m_clock->now().adding(-60)),
          quote("MSFT", "1", m_clock->now().adding(-60))});
    m_service->refresh({"aapl", "MSFT"});
    EXPECT_EQ(m_executor->pendingBackground(), 0u) << "nothing fetched, nothing saved";
    EXPECT_TRUE(m_provider->calls().empty());

    m_clock->advance(900); // AAPL and MSFT are now 960 s old while New York trades
    m_provider->setPrice("AAPL", "2");
    m_service->refresh({"aapl", "AAPL", "NEW"});
    m_executor->runAll();
    ASSERT_EQ(m_provider->calls().size(), 1u);
    EXPECT_EQ(m_provider->calls()[0].symbols, (Strings{"AAPL", "AAPL", "NEW"}));
    EXPECT_EQ(m_service->fetchedQuote("AAPL")->price, Decimal(2));
    EXPECT_EQ(marked(), (std::set<std::string>{"NEW"}));
}

TEST_F(QuoteServiceFetching, RefreshIgnoresAProviderErrorAndKeepsTheMarks) {
    seed({}, {"OLD"});
    m_provider->setMode(Mode::throwing);
    bool done = false;
    m_service->refresh({"OLD", "NEW"}, [&] { done = true; });
    m_executor->runAll();
    EXPECT_TRUE(done);
    EXPECT_EQ(marked(), (std::set<std::string>{"OLD"}));
}

TEST_F(QuoteServiceFetching, ForceRefreshAllWithNothingPostsOnce) {
    m_service->forceRefreshAll({}, {});
    m_executor->runAll();
    EXPECT_TRUE(m_provider->calls().empty());
    EXPECT_EQ(m_syncs, 1);
}

TEST_F(QuoteServiceFetching, ForceRefreshAllFetchesEverythingAndMarksNothing) {
    seed({quote("AAPL", "1", m_clock->now())}, {"GONE"});
    m_provider->setPrice("AAPL", "2");
    m_provider->setPrice("BTC-USD", "3");
    m_service->forceRefreshAll({"aapl", "gone"}, {{"btc", "USD"}, {"eth", "EUR"}});
    m_executor->runAll();
    const auto calls = m_provider->calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].symbols, (Strings{"AAPL", "GONE"}));
    EXPECT_EQ(m_service->fetchedQuote("AAPL")->price, Decimal(2));
    EXPECT_EQ(marked(), (std::set<std::string>{"GONE"})) << "forced fetches leave marks alone";
    EXPECT_EQ(m_syncs, 1);
}

// Every fetch that comes back saves the cache, also when its answer changes nothing; one that
// throws saves nothing. The file is removed before each operation to see whether it writes it.
TEST_F(QuoteServiceFetching, EveryAnsweredFetchSavesTheCacheAndAThrownOneSavesNothing) {
    using Operation = std::function<void(QuoteService&)>;
    const struct {
        const char* name;
        Operation run;
    } kOperations[] = {
        {"lookup", [](QuoteService& s) { s.lookupSingle("shop", [](auto, auto) {}); }},
        {"crypto lookup",
         [](QuoteService& s) { s.lookupCryptoSingle("xyz", "EUR", [](auto, auto) {}); }},
        {"expansion search",
         [](QuoteService& s) { s.lookupStockWithExpansion("shop", "USD", [](auto, auto) {}); }},
        {"refresh", [](QuoteService& s) { s.refresh({"shop"}); }},
        {"crypto refresh", [](QuoteService& s) { s.refreshCrypto({"xyz"}, "EUR"); }},
        {"forced refresh",
         [](QuoteService& s) {
             s.forceRefreshAll({"shop"}, {{"xyz", "EUR"}});
         }},
    };
    const std::set<std::string> alreadyMarked{"SHOP", "XYZ-EUR"};
    for (const auto& operation : kOperations) {
        SCOPED_TRACE(operation.name);
        seed({}, alreadyMarked); // both keys are answered empty again: nothing changes
        int changes = 0;
        m_service->addChangeListener([&] { ++changes; });

        m_provider->setMode(Mode::throwing);
        std::filesystem::remove(cacheFile());
        operation.run(*m_service);
        m_executor->runAll();
        EXPECT_FALSE(std::filesystem::exists(cacheFile()));

        m_provider->setMode(Mode::answer);
        operation.run(*m_service);
        m_executor->runAll();
        ASSERT_TRUE(std::filesystem::exists(cacheFile()));
        EXPECT_EQ(cacheOnDisk().probablyInvalidSymbols, alreadyMarked);
        EXPECT_EQ(changes, 0) << "an answer that changes nothing tells no listener";
    }
}

} // namespace
} // namespace tallyfern
