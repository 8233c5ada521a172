/*
 * Runs the new-item sheet's ticker lookup from the typed symbol to the filled-in fields. The
 * fixture's lookup() starts a request on the sheet state, passes it through the quote service and
 * feeds the answer back into the same state. The tests then read the calls the scripted provider
 * received and the fields the state ended up with.
 */
#include "Tallyfern/components/logic/TickerLookup.h"
#include "Tallyfern/newitem/logic/NewItemSheetState.h"

#include "Platform/Executor.h"
#include "Quotes/QuoteService.h"

#include "Quotes/ScriptedQuoteProvider.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace tallyfern::test {
namespace {

// The sheet's lookup against the real quote service over a scripted provider.
class TickerLookupTest : public ::testing::Test {
protected:
    void lookup(NewItemSheetState& state, Currency currency) {
        const auto request = state.startLookup(currency);
        // An ASSERT macro may only stand in a function returning void, and a failure here leaves
        // just this helper: the calling test goes on to its own checks.
        ASSERT_TRUE(request.has_value());
        quoteServiceLookup(service, request->crypto, request->currencyCode)(
            request->symbol, [&, generation = request->generation](StockLookupState answer) {
                // The generation goes back with the answer so that it can be matched to the
                // request it belongs to. State and currency are captured by reference, so the
                // answer has to arrive before this method returns.
                state.finishLookup(generation, answer, currency, [&](const std::string& symbol) {
                    return service.companyName(symbol);
                });
            });
        executor->runAll();
    }

    TempDir dir;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>(Instant{756'000'000});
    std::shared_ptr<ManualExecutor> executor = std::make_shared<ManualExecutor>();
    std::shared_ptr<ScriptedQuoteProvider> provider =
        std::make_shared<ScriptedQuoteProvider>(clock);
    // Declared last because it is built from the four members above, and members are initialised
    // in the order of declaration.
    QuoteService service{provider, dir.path(), clock, executor};
};

TEST_F(TickerLookupTest, ShareLookupFindsTheTickerAndItsDividend) {
    provider->setPrice("ACME", "180", "0.96");
    NewItemSheetState state;
    state.selectedSubtype = ItemSubtype::stock;
    // Small letters and a trailing space: both the provider and the finished state must see ACME.
    state.tickerSymbol = "acme ";
    lookup(state, Currency::USD);
    ASSERT_EQ(provider->calls().size(), 1U);
    EXPECT_EQ(provider->calls()[0].symbols, std::vector<std::string>{"ACME"});
    EXPECT_TRUE(state.lookupState.is<StockLookupState::Found>());
    EXPECT_EQ(state.tickerSymbol, "ACME");
    EXPECT_EQ(state.name, "Name of ACME");
    EXPECT_EQ(state.dividendAmount, Decimal::precise("0.96"));
}

TEST_F(TickerLookupTest, OutcomesWithoutAQuote) {
    NewItemSheetState state;
    state.selectedSubtype = ItemSubtype::stock;
    state.tickerSymbol = "nope";
    lookup(state, Currency::USD);
    EXPECT_TRUE(state.lookupState.is<StockLookupState::NotFound>());
    EXPECT_EQ(state.name, "NOPE");

    // The same state is used again, so the name left by the failed lookup, NOPE, must also give
    // way to the new symbol.
    provider->setMode(ScriptedQuoteProvider::Mode::throwing);
    state.tickerSymbol = "acme";
    lookup(state, Currency::USD);
    EXPECT_TRUE(state.lookupState.is<StockLookupState::Error>());
    EXPECT_EQ(state.name, "ACME");

    // Offline the source answers nothing at all: that is no connection, not an unknown symbol.
    provider->setMode(ScriptedQuoteProvider::Mode::unreachable);
    state.tickerSymbol = "bolt";
    lookup(state, Currency::USD);
    EXPECT_TRUE(state.lookupState.is<StockLookupState::Error>());
}

TEST_F(TickerLookupTest, CryptoLookupAsksInTheDocumentCurrency) {
    // The price is filed under symbol and currency together, while the sheet keeps the plain BTC.
    provider->setPrice("BTC-EUR", "40000");
    NewItemSheetState state;
    state.selectedSubtype = ItemSubtype::crypto;
    state.tickerSymbol = "btc";
    lookup(state, Currency::EUR);
    ASSERT_EQ(provider->calls().size(), 1U);
    EXPECT_TRUE(provider->calls()[0].crypto);
    EXPECT_EQ(provider->calls()[0].currency, "EUR");
    EXPECT_TRUE(state.lookupState.is<StockLookupState::Found>());
    EXPECT_EQ(state.tickerSymbol, "BTC");
}

} // namespace
} // namespace tallyfern::test
