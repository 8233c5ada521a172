/*
 * Covers the ticker search from typed text to the words on the result card. Typed text goes
 * through a debounce that waits on a hand-moved clock before it asks for a lookup; the lookup
 * turns fetched quotes into a state, and text functions turn that state into titles, prices,
 * captions and row accessories. No network or real time is used: the tests hold the answers back
 * and deliver them in the order they choose. The debounce and the lookup are tested apart, so
 * neither test group depends on the other.
 */
#include "Tallyfern/components/logic/TickerDebounce.h"
#include "Tallyfern/components/logic/TickerLookup.h"
#include "Tallyfern/components/logic/TickerSearchText.h"
#include "Tallyfern/components/logic/TimerScheduler.h"

#include "Model/Records/CurrencyFormatter.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

Decimal d(const char* text) {
    return Decimal::precise(text);
}

// The price is fixed at 123.4, which is why every price expected below reads 123.40; tests vary
// just the fields that their texts depend on.
FetchedQuote quote(std::string symbol, const char* change, const char* previousClose,
                   std::optional<std::string> currency, std::optional<std::string> name = {}) {
    return FetchedQuote{std::move(symbol), d("123.4"),   d(change),
                        d(previousClose),  std::nullopt, std::move(currency),
                        std::move(name),   std::nullopt, Instant{0}};
}

// The scheduler must be declared before the debounce: members are built in this order and
// destroyed in reverse, so the debounce can use the scheduler for its whole life.
struct DebounceFixture : ::testing::Test {
    ManualTimerScheduler scheduler;
    int lookups = 0;
    TickerDebounce debounce{scheduler, [this] { ++lookups; }};

    // Time also moves on after the last text, so 0.2 s of its wait has already passed when this
    // returns.
    void type(std::initializer_list<const char*> texts, double gap = 0.2) {
        for (const char* text : texts) {
            debounce.textChanged(text);
            scheduler.advance(gap);
        }
    }
};

TEST_F(DebounceFixture, OneLookupAfterABurst) {
    // Every text restarts a wait of 0.6 s. After the burst 0.2 s has passed since "aapl"; 0.39
    // more makes 0.59, still too early, and the last 0.01 completes it.
    type({"a", "aa", "aap", "aapl"});
    EXPECT_EQ(lookups, 0);
    scheduler.advance(0.39);
    EXPECT_EQ(lookups, 0);
    scheduler.advance(0.01);
    EXPECT_EQ(lookups, 1);
    EXPECT_EQ(debounce.lastLookedUp(), "AAPL");
}

TEST_F(DebounceFixture, ClearingCancelsThePendingWait) {
    type({"a", ""});
    scheduler.advance(5);
    EXPECT_EQ(lookups, 0);
    // Blank text counts as empty, so no wait begins.
    type({"   "});
    EXPECT_FALSE(debounce.isWaiting());
}

TEST_F(DebounceFixture, ReturningToTheLastLookedUpTextStartsNothing) {
    type({"aapl"});
    scheduler.advance(1);
    ASSERT_EQ(lookups, 1);
    // "aap" does start a wait, but the return to "aapl" 0.2 s later has to cancel it, not merely
    // skip a new one, or a lookup would follow within the 5 s.
    type({"aap", "aapl"});
    scheduler.advance(5);
    EXPECT_EQ(lookups, 1);
    // Surrounding blanks are dropped before the comparison, so this is still the text last looked
    // up.
    type({" aapl\t"});
    scheduler.advance(5);
    EXPECT_EQ(lookups, 1);
}

TEST_F(DebounceFixture, ReturnLooksUpAtOnceAndThePendingWaitStillEnds) {
    debounce.textChanged("msft");
    scheduler.advance(0.1);
    // An immediate lookup neither records its text nor stops the running wait. That wait began at
    // 0 s and ends at 0.1 + 0.5 = 0.6 s, which makes the second lookup.
    debounce.lookupNow();
    EXPECT_EQ(lookups, 1);
    EXPECT_EQ(debounce.lastLookedUp(), "");
    scheduler.advance(0.5);
    EXPECT_EQ(lookups, 2);
}

TEST(TickerLookup, LateAnswerForOlderTextIsDropped) {
    // Keeps each answer callback instead of calling it, so the test can answer in any order:
    // pending[0] belongs to "AAP" and pending[1] to "AAPL".
    std::vector<std::pair<std::string, TickerLookup::Answer>> pending;
    int changes = 0;
    TickerLookup lookup([&](const std::string& symbol,
                            TickerLookup::Answer answer) { pending.emplace_back(symbol, answer); },
                        [&] { ++changes; });
    lookup.lookup("AAP");
    lookup.lookup("AAPL");
    EXPECT_TRUE(lookup.state().is<StockLookupState::Loading>());
    pending[1].second(StockLookupState::found(quote("AAPL", "1", "100", "USD")));
    pending[0].second(StockLookupState::notFound()); // the older answer arrives last
    ASSERT_TRUE(lookup.state().hasQuote());
    EXPECT_EQ(lookup.state().quote()->symbol, "AAPL");
}

TEST(TickerLookup, AnswerAfterOwnerIsGoneDoesNothing) {
    TickerLookup::Answer late;
    {
        // The callback is carried out of the block while the lookup dies at its end. The empty
        // change callback shows that a lookup can also run with nobody listening.
        TickerLookup lookup([&](const std::string&, TickerLookup::Answer answer) { late = answer; },
                            {});
        lookup.lookup("X");
    }
    late(StockLookupState::error()); // must not touch the destroyed owner
}

TEST(TickerLookup, QuotesBecomeStates) {
    // With no quotes, the exception decides: present it means Error, absent it means NotFound.
    // With several quotes the first one becomes the primary.
    EXPECT_TRUE(lookupStateFromQuotes({}, std::make_exception_ptr(std::runtime_error("offline")))
                    .is<StockLookupState::Error>());
    EXPECT_TRUE(lookupStateFromQuotes({}, nullptr).is<StockLookupState::NotFound>());
    EXPECT_TRUE(lookupStateFromQuotes({quote("A", "0", "1", "USD")}, nullptr)
                    .is<StockLookupState::Found>());
    const auto multiple = lookupStateFromQuotes(
        {quote("A", "0", "1", "USD"), quote("A.L", "0", "1", "GBP")}, nullptr);
    ASSERT_TRUE(multiple.is<StockLookupState::FoundMultiple>());
    EXPECT_EQ(multiple.quote()->symbol, "A");
}

TEST(TickerSearchText, ResultCardTexts) {
    const CurrencyFormatter formatter("en_US");
    struct Case {
        const char* name;
        FetchedQuote quote;
        std::string typed;
        std::string title;
        std::string price;
        std::string change;
        std::string caption;
    };
    // The percentage is the change over the previous close: 1.5 / 200 is 0.75% and -2 / 80 is
    // -2.50%. A previous close of 0 gives 0.00% instead of a division. Without a company name the
    // title is the typed text in upper case, blanks kept, not the quote's symbol: "btc" gives
    // "BTC" for BTC-USD.
    const Case cases[] = {
        {"company and US listing", quote("AAPL", "1.5", "200", "USD", "Apple Inc."), "aapl",
         "Apple Inc.", "$123.40", "+1.5 (0.75%)", "US \u00B7 USD"},
        {"London listing", quote("XYZ.L", "-2", "80", "GBP"), " xyz.l", " XYZ.L", "\u00A3123.40",
         "-2 (-2.50%)", "London \u00B7 GBP"},
        {"no change, no previous close", quote("BTC-USD", "0", "0", std::nullopt), "btc", "BTC",
         "$123.40", "+0 (0.00%)", "US \u00B7 USD"},
        {"unknown currency priced in dollars", quote("Q.TO", "0.25", "10", "XXX"), "q", "Q",
         "$123.40", "+0.25 (2.50%)", "Toronto \u00B7 CAD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(resultTitle(c.quote, c.typed), c.title);
        EXPECT_EQ(quotePriceText(c.quote, formatter), c.price);
        EXPECT_EQ(quoteChangeText(c.quote), c.change);
        // The caption depends on the symbol's ending alone, so Q.TO says CAD although its price is
        // shown in dollars.
        EXPECT_EQ(exchangeCaption(c.quote.symbol), c.caption);
    }
    EXPECT_EQ(alternativeTitle(quote("XYZ.L", "0", "1", "GBP")), "Also on London as XYZ.L");
    EXPECT_EQ(existingItemText("Apple"), "An item named \"Apple\" already uses this symbol.");
}

TEST(TickerSearchText, CurrencyMismatch) {
    const auto gbp = StockLookupState::found(quote("X.L", "0", "1", "GBP"));
    const auto usd = StockLookupState::found(quote("X", "0", "1", "USD"));
    const auto unknown = StockLookupState::found(quote("X", "0", "1", std::nullopt));
    EXPECT_TRUE(showsCurrencyMismatch(gbp, Currency::USD, true));
    EXPECT_FALSE(showsCurrencyMismatch(usd, Currency::USD, true));
    // A quote without a currency counts as a mismatch, whereas an item without one, in the next
    // line, has nothing to compare and shows no warning.
    EXPECT_TRUE(showsCurrencyMismatch(unknown, Currency::USD, true));
    EXPECT_FALSE(showsCurrencyMismatch(gbp, std::nullopt, true));
    EXPECT_FALSE(showsCurrencyMismatch(gbp, Currency::USD, false));
    EXPECT_FALSE(showsCurrencyMismatch(StockLookupState::notFound(), Currency::USD, true));
    // The first quote is the primary. The second one matches USD, and the warning still shows.
    const auto multiple =
        StockLookupState::foundMultiple(quote("X.L", "0", "1", "GBP"), quote("X", "0", "1", "USD"));
    EXPECT_TRUE(showsCurrencyMismatch(multiple, Currency::USD, true)) << "tested on the primary";
}

TEST(TickerSearchText, PanelsAndMenu) {
    EXPECT_FALSE(notFoundActions(true, false).any());
    EXPECT_TRUE(notFoundActions(false, false).continueAnyway);
    EXPECT_TRUE(notFoundActions(true, true).exchangeMenu);
    // Loading wins over the text, so progress shows even with an empty field; when idle, blank
    // text leaves the row without an accessory.
    EXPECT_EQ(tickerRowAccessory(StockLookupState::loading(), ""), TickerRowAccessory::progress);
    EXPECT_EQ(tickerRowAccessory(StockLookupState::idle(), "  "), TickerRowAccessory::none);
    EXPECT_EQ(tickerRowAccessory(StockLookupState::error(), "a"), TickerRowAccessory::goButton);
    const auto menu = exchangeMenuEntries();
    // Must stop the test on a wrong size, since the entries are indexed next.
    ASSERT_EQ(menu.size(), 19u);
    EXPECT_EQ(menu[0].title, "London (.L)");
    EXPECT_EQ(menu[1].title, "Toronto (.TO)");
}

} // namespace
} // namespace tallyfern
