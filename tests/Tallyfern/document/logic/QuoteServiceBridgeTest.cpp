/*
 * Checks how holdings and snapshot rows are matched to quotes, and when a matched quote becomes a
 * market price. The fixture writes six quotes to a cache file in a temporary folder, then builds a
 * real QuoteService over that folder. The tests call the bridge's static functions with that
 * service and never run the executor, so the expected quotes have to come from the cache. The last
 * two tests need no service: they cover currency codes and the symbols to be tracked.
 */
#include "Tallyfern/document/logic/QuoteServiceBridge.h"

#include "Model/Pipelines/ItemSnapshot.h"
#include "Model/Records/Item.h"
#include "Platform/Clock.h"
#include "Platform/Executor.h"
#include "Quotes/QuoteCacheFile.h"

#include "Quotes/ScriptedQuoteProvider.h"
#include "TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using ::testing::UnorderedElementsAre;

// Uses one value for two of the quote's fields and takes it as text, so that 0.72 is not first
// rounded to a binary double. The code stays optional because a quote without a currency is one of
// the cases.
FetchedQuote cachedQuote(std::string symbol, const char* price, std::optional<std::string> code) {
    const Decimal value = Decimal::precise(price);
    return FetchedQuote{std::move(symbol), value,        Decimal(),    value,        std::nullopt,
                        std::move(code),   std::nullopt, std::nullopt, Instant{1000}};
}

// The defaults keep share cases short. A crypto case should state its currency, because that picks
// the quote.
Item item(ItemSubtype subtype, std::optional<std::string> symbol, Currency currency = Currency::USD,
          std::optional<std::string> navSymbol = std::nullopt) {
    Item made = Item::make("folder", "holding", subtype);
    made.symbol = std::move(symbol);
    made.navSymbol = std::move(navSymbol);
    made.currency = currency;
    return made;
}

class QuoteServiceBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        QuoteCacheFile::Envelope envelope;
        for (const auto& quote :
             {cachedQuote("VOD.L", "0.72", "GBP"), cachedQuote("AAPL", "189.5", "USD"),
              cachedQuote("NOCODE", "5", std::nullopt), cachedQuote("ODD", "5", "XYZ"),
              cachedQuote("BTC-EUR", "61000", "EUR"), cachedQuote("BTC-USD", "66000", "USD")}) {
            envelope.quotes.emplace(quote.symbol, quote);
        }
        // The file has to exist before the service is built. The service is given only the folder,
        // so the name quotes.json is part of what the fixture relies on.
        test::writeFile(m_dir.path() / "quotes.json", QuoteCacheFile::encoded(envelope));
        m_service =
            std::make_unique<QuoteService>(std::make_shared<test::ScriptedQuoteProvider>(m_clock),
                                           m_dir.path(), m_clock, m_executor);
    }

    // Members are destroyed in reverse order, so the service goes first, while its folder, clock
    // and executor still exist.
    test::TempDir m_dir;
    std::shared_ptr<FakeClock> m_clock = std::make_shared<FakeClock>(Instant{2000});
    std::shared_ptr<ManualExecutor> m_executor = std::make_shared<ManualExecutor>();
    std::unique_ptr<QuoteService> m_service;
};

TEST_F(QuoteServiceBridgeTest, FindsTheQuoteOfAShareOrCryptoHolding) {
    // The item says vod.l and the cache says VOD.L, so the lookup has to ignore the case in which
    // the user typed the symbol.
    const auto vodafone =
        QuoteServiceBridge::quoteForRecord(item(ItemSubtype::stock, "vod.l"), *m_service);
    ASSERT_TRUE(vodafone.has_value());
    EXPECT_EQ(vodafone->symbol, "VOD.L");

    // A crypto quote is found by ticker and currency together: btc held in EUR leads to BTC-EUR at
    // 61000, and the same ticker in USD to BTC-USD at 66000.
    const auto inEuros = QuoteServiceBridge::quoteForRecord(
        item(ItemSubtype::crypto, "btc", Currency::EUR), *m_service);
    const auto inDollars = QuoteServiceBridge::quoteForRecord(
        item(ItemSubtype::crypto, "btc", Currency::USD), *m_service);
    ASSERT_TRUE(inEuros && inDollars);
    EXPECT_EQ(inEuros->price, Decimal(61000));
    EXPECT_EQ(inDollars->price, Decimal(66000));
    // The cache has no BTC-GBP, and neither of the other two bitcoin quotes is used in its place.
    EXPECT_EQ(QuoteServiceBridge::quoteForRecord(item(ItemSubtype::crypto, "btc", Currency::GBP),
                                                 *m_service),
              std::nullopt);
    // A crypto ticker is not looked up as a share, nor the reverse.
    EXPECT_EQ(QuoteServiceBridge::quoteForRecord(item(ItemSubtype::crypto, "AAPL"), *m_service),
              std::nullopt);
}

TEST_F(QuoteServiceBridgeTest, AHoldingWithoutASymbolHasNoQuoteOrPrice) {
    for (const auto& symbol : {std::optional<std::string>(), std::optional<std::string>("")}) {
        const Item holding = item(ItemSubtype::stock, symbol);
        EXPECT_EQ(QuoteServiceBridge::quoteForRecord(holding, *m_service), std::nullopt);
        EXPECT_EQ(QuoteServiceBridge::quoteForItem(holding, *m_service), std::nullopt);
    }
}

TEST_F(QuoteServiceBridgeTest, SnapshotRowsUseTheSameRule) {
    const auto row = [](ItemSubtype subtype, std::optional<std::string> symbol, Currency currency) {
        return ItemSnapshot("item", "holding", subtype, AccountTaxStatus::standardDefault,
                            Day(2025, 3, 1), std::move(symbol), std::nullopt, std::nullopt,
                            currency, {}, std::nullopt, std::nullopt, std::nullopt, {});
    };
    EXPECT_EQ(QuoteServiceBridge::quoteForSnapshot(row(ItemSubtype::crypto, "btc", Currency::EUR),
                                                   *m_service),
              m_service->fetchedQuote("BTC-EUR"));
    // The row is in USD while the cached VOD.L quote is in GBP. For a share the currency plays no
    // part in finding the quote, unlike for crypto above.
    EXPECT_EQ(QuoteServiceBridge::quoteForSnapshot(row(ItemSubtype::stock, "vod.l", Currency::USD),
                                                   *m_service),
              m_service->fetchedQuote("VOD.L"));
    for (const auto& symbol : {std::optional<std::string>(), std::optional<std::string>("")}) {
        EXPECT_EQ(QuoteServiceBridge::quoteForSnapshot(
                      row(ItemSubtype::stock, symbol, Currency::USD), *m_service),
                  std::nullopt);
    }
}

TEST_F(QuoteServiceBridgeTest, MarketPriceNeedsADocumentCurrency) {
    EXPECT_EQ(QuoteServiceBridge::quoteForItem(item(ItemSubtype::stock, "VOD.L"), *m_service),
              (MarketPrice{Decimal::precise("0.72"), Currency::GBP}));
    // Priced in its quote's currency, not converted into the item's.
    EXPECT_EQ(QuoteServiceBridge::quoteForItem(item(ItemSubtype::stock, "AAPL", Currency::EUR),
                                               *m_service),
              (MarketPrice{Decimal::precise("189.5"), Currency::USD}));
    // NOCODE has no currency code and ODD has XYZ, which is not a document currency. The quote
    // itself is still found for both, but without a usable currency its number cannot become a
    // MarketPrice.
    for (const char* symbol : {"NOCODE", "ODD"}) {
        SCOPED_TRACE(symbol);
        const Item holding = item(ItemSubtype::stock, symbol);
        EXPECT_TRUE(QuoteServiceBridge::quoteForRecord(holding, *m_service).has_value());
        EXPECT_EQ(QuoteServiceBridge::quoteForItem(holding, *m_service), std::nullopt);
    }
}

TEST(QuoteServiceBridge, CurrencyCodesMatchExactly) {
    for (const Currency currency : allCurrencies()) {
        EXPECT_EQ(QuoteServiceBridge::currencyFromQuoteCode(code(currency)), currency);
    }
    // Case and spaces count. GBp is the common market notation for pence, so a match that ignored
    // case would take a price in pence for pounds, a hundred times too much.
    for (const char* other : {"gbp", "", "XYZ", "GBp", " USD"}) {
        SCOPED_TRACE(other);
        EXPECT_EQ(QuoteServiceBridge::currencyFromQuoteCode(other), std::nullopt);
    }
}

TEST(QuoteServiceBridge, TracksDistinctTickersAndEachCryptoInItsCurrency) {
    EXPECT_EQ(QuoteServiceBridge::trackedQuoteSymbols({}), TrackedQuoteSymbols{});

    const std::vector<Item> items = {
        item(ItemSubtype::stock, "AAPL"),
        item(ItemSubtype::stock, "AAPL"),
        item(ItemSubtype::stock, "aapl"), // another spelling is another entry
        item(ItemSubtype::stock, std::nullopt, Currency::USD, "VFIAX"),
        item(ItemSubtype::stock, "", Currency::USD, "AAPL"),
        item(ItemSubtype::crypto, "btc", Currency::USD, "GBTC"),
        item(ItemSubtype::crypto, "btc", Currency::EUR),
        item(ItemSubtype::crypto, "", Currency::EUR),
        item(ItemSubtype::crypto, "eth", Currency::GBP),
    };
    const TrackedQuoteSymbols tracked = QuoteServiceBridge::trackedQuoteSymbols(items);
    // Symbols keep the spelling of the item, so AAPL and aapl both remain while the repeated AAPL
    // collapses. A navSymbol is tracked as a stock symbol even when its item is crypto, which is
    // where GBTC comes from; btc itself stays out of this set.
    EXPECT_THAT(tracked.stockSymbols, UnorderedElementsAre("AAPL", "aapl", "VFIAX", "GBTC"));
    // The map holds one currency for each ticker and the later item wins: btc comes first in USD,
    // then in EUR, and ends as EUR.
    EXPECT_EQ(tracked.cryptoSymbolCurrencies,
              (std::map<std::string, std::string>{{"btc", "EUR"}, {"eth", "GBP"}}));
}

} // namespace
} // namespace tallyfern
