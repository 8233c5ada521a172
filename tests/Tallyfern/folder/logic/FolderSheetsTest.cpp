/*
 * Exercises two pieces of folder logic: the state behind choosing where a holding's NAV comes
 * from, and the estimate of moving money from one holding to another. A NavSourceState is read
 * from an item or filled by hand, changed by edits and lookup answers, and written back onto an
 * item as a ticker or a typed value. ReallocationEstimate::make takes the row to sell, the row to
 * buy, a share count and a period, and returns either the figures or a sentence saying why there
 * are none. The lookup cases depend on order, since an answer counts just for the text that was
 * asked about.
 */
#include "FolderTestSupport.h"

#include "Tallyfern/folder/logic/NavSourceState.h"
#include "Tallyfern/folder/logic/ReallocationEstimate.h"

namespace tallyfern::test {
namespace {

// The price is the same for every symbol, since the lookup cases check which text the state ends
// up with and not what the quote is worth.
FetchedQuote quoteFor(const char* symbol) {
    FetchedQuote quote;
    quote.symbol = symbol;
    quote.price = dec("52");
    return quote;
}

TEST(NavSourceStateTest, StartsOnTheStoredSourceNeverTheHoldingsOwnTicker) {
    // The holding has a ticker of its own, vti, so the empty symbolText below shows that this
    // ticker is not offered as a NAV source.
    Item fund = holding("fund", "f", "4", "400", ItemSubtype::stock, "vti");
    EXPECT_EQ(NavSourceState::forItem(fund).mode, NavSourceState::Mode::symbol);
    EXPECT_EQ(NavSourceState::forItem(fund).symbolText, "");
    EXPECT_FALSE(NavSourceState::hasSource(fund));
    fund.navValue = dec("0");
    fund.navSymbol = "navx";
    EXPECT_EQ(NavSourceState::forItem(fund).mode, NavSourceState::Mode::symbol)
        << "a NAV of 0 is no typed value";
    EXPECT_EQ(NavSourceState::forItem(fund).symbolText, "navx");
    EXPECT_TRUE(NavSourceState::hasSource(fund));
    // With the symbol gone the NAV of 0 is still there, so this checks that a zero is no source by
    // itself, not merely that a symbol outranks it.
    fund.navSymbol.reset();
    EXPECT_FALSE(NavSourceState::hasSource(fund));
    fund.navValue = dec("52.5");
    EXPECT_EQ(NavSourceState::forItem(fund).mode, NavSourceState::Mode::manual);
    EXPECT_EQ(NavSourceState::forItem(fund).manualValue, dec("52.5"));
    EXPECT_TRUE(NavSourceState::hasSource(fund));
}

// A ticker saves only after a lookup of that very text found a quote.
TEST(NavSourceStateTest, ATickerSavesOnlyWhenItsOwnLookupFoundAQuote) {
    // Each case is a small script of steps. The text beside a step is what is typed for edit and
    // the quote's symbol for answerFound; the other steps ignore it.
    enum class Step { edit, start, answerFound, answerNotFound, answerError };
    const struct {
        const char* name;
        std::vector<std::pair<Step, const char*>> steps;
        // The symbolText expected after the last step. An edit keeps the text as typed, starting a
        // lookup trims and uppercases it, so " vtsax " is VTSAX before any answer arrives, and a
        // found quote puts its own symbol in place, as brk.b ends as BRK-B.
        const char* text;
        bool canSave;
    } cases[] = {
        {"typed, never looked up", {{Step::edit, "vtsax"}}, "vtsax", false},
        {"blank text asks nothing", {{Step::edit, " \t"}, {Step::start, ""}}, " \t", false},
        {"looked up while loading", {{Step::edit, " vtsax "}, {Step::start, ""}}, "VTSAX", false},
        {"found",
         {{Step::edit, " vtsax "}, {Step::start, ""}, {Step::answerFound, "VTSAX"}},
         "VTSAX",
         true},
        {"found under the quote's own symbol",
         {{Step::edit, "brk.b"}, {Step::start, ""}, {Step::answerFound, "BRK-B"}},
         "BRK-B",
         true},
        {"not found", {{Step::edit, "zzzz"}, {Step::start, ""}, {Step::answerNotFound, ""}},
         "ZZZZ", false},
        {"no connection", {{Step::edit, "vti"}, {Step::start, ""}, {Step::answerError, ""}},
         "VTI", false},
        {"edited after the quote was found",
         {{Step::edit, "vti"}, {Step::start, ""}, {Step::answerFound, "VTI"}, {Step::edit, "vtix"}},
         "vtix",
         false},
        {"a late answer for edited text is dropped",
         {{Step::edit, "vti"}, {Step::start, ""}, {Step::edit, "vtsax"}, {Step::answerFound, "VTI"}},
         "vtsax",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NavSourceState state;
        // Remembers the text of the last lookup started, apart from the state, so that an answer
        // can arrive after the text has been edited again.
        std::string asked;
        for (const auto& [step, text] : c.steps) {
            switch (step) {
            case Step::edit:
                state.symbolEdited(text);
                break;
            case Step::start:
                asked = state.startLookup().value_or("");
                break;
            case Step::answerFound:
                // The answer is handed over with the text it was asked for. In the late case that
                // is the text from the vti lookup while the state already holds vtsax, so the
                // quote must change neither the text nor canSave.
                state.lookupAnswered(asked, StockLookupState::found(quoteFor(text)));
                break;
            case Step::answerNotFound:
                state.lookupAnswered(asked, StockLookupState::notFound());
                break;
            case Step::answerError:
                state.lookupAnswered(asked, StockLookupState::error());
                break;
            }
        }
        EXPECT_EQ(state.symbolText, c.text);
        EXPECT_EQ(state.canSave(), c.canSave);
    }
}

TEST(NavSourceStateTest, SavesOneSourceAndClearsBoth) {
    Item fund = holding("fund", "f", "4", "400", ItemSubtype::stock, "vti");
    // An old typed value has to be present, or the check that saving a ticker clears it would pass
    // without proving anything.
    fund.navValue = dec("3");
    NavSourceState bySymbol;
    // No lookup runs here, which shows that applied trims and uppercases the ticker itself and
    // does not insist on canSave. Code that saves has to ask canSave first.
    bySymbol.symbolEdited(" vtsax ");
    const Item symbolSaved = bySymbol.applied(fund);
    EXPECT_EQ(symbolSaved.navSymbol, std::optional<std::string>("VTSAX"));
    EXPECT_FALSE(symbolSaved.navValue.has_value());

    const struct {
        const char* name;
        // A typed value needs no lookup, but it must be present and above zero before it can be
        // saved.
        std::optional<Decimal> value;
        bool canSave;
    } values[] = {{"typed value", dec("12.75"), true},
                  {"zero", dec("0"), false},
                  {"negative", dec("-3"), false},
                  {"nothing", std::nullopt, false}};
    for (const auto& c : values) {
        SCOPED_TRACE(c.name);
        NavSourceState manual;
        manual.mode = NavSourceState::Mode::manual;
        manual.manualValue = c.value;
        EXPECT_EQ(manual.canSave(), c.canSave);
    }
    NavSourceState manual;
    manual.mode = NavSourceState::Mode::manual;
    manual.manualValue = dec("9");
    // The mirror of the first half: a symbol is set so that saving the typed value 9 has one to
    // clear.
    fund.navSymbol = "VTSAX";
    const Item valueSaved = manual.applied(fund);
    EXPECT_EQ(valueSaved.navValue, dec("9"));
    EXPECT_FALSE(valueSaved.navSymbol.has_value());

    const Item cleared = NavSourceState::cleared(fund);
    EXPECT_FALSE(cleared.navSymbol.has_value());
    EXPECT_FALSE(cleared.navValue.has_value());
}

// Builds a row with a holding currency and a separate quote currency, so that a test can make them
// disagree. Without a price marketPrice stays empty, and dividends are left for the caller to set.
InvestmentRow priced(const char* name, const char* shares, std::optional<const char*> price,
                     const char* yield, Currency currency = Currency::USD,
                     Currency priceCurrency = Currency::USD) {
    InvestmentRow row;
    row.name = name;
    row.currency = currency;
    row.shares = dec(shares);
    if (price) {
        row.marketPrice = MarketPrice{dec(*price), priceCurrency};
    }
    row.yield = dec(yield);
    return row;
}

// Sold shares are held between zero and the shares owned, and the rest follows from them. Selling
// 40 bonds at 50 raises 2000, which buys 10 growth shares at 200; that gives up 40 times 2, or 80,
// and gains 10 times 1. Asking for 250 sells the 100 held and raises 5000.
TEST(ReallocationEstimateTest, SellsAtMostTheSharesHeldAndMovesTheDividends) {
    // Period income per share: 2 for the bond fund, 1 for the growth fund, none for the coin.
    InvestmentRow bond = priced("Bond Fund", "100", "50", "0.04");
    bond.dividends = dec("200");
    // Income follows dividends per share, not the yield field: 2000 at a yield of 0.01 would bring
    // 20, while the expected 10 comes from 10 in dividends over 10 shares.
    InvestmentRow growth = priced("Growth Fund", "10", "200", "0.01");
    growth.dividends = dec("10");
    InvestmentRow coin = priced("Coin", "4", "100", "0");
    // Has dividends but zero shares, so there is no income per share to work out. The purchase
    // still goes through at 5 shares, and the gain is expected to be 0.
    InvestmentRow unsummarised = priced("Bare Fund", "0", "100", "0");
    unsummarised.dividends = dec("30");
    const struct {
        const char* name;
        const InvestmentRow& sell;
        const InvestmentRow& buy;
        const char* shares;
        const char* proceeds;
        const char* bought;
        const char* givenUp;
        const char* gained;
    } cases[] = {
        {"nothing sold", bond, growth, "0", "0", "0", "0", "0"},
        {"part", bond, growth, "40", "2000", "10", "80", "10"},
        {"more than held", bond, growth, "250", "5000", "25", "200", "25"},
        {"negative", bond, growth, "-5", "0", "0", "0", "0"},
        {"into a holding that pays nothing", bond, coin, "10", "500", "5", "20", "0"},
        {"from a holding that pays nothing", coin, growth, "2", "200", "1", "0", "1"},
        {"into a holding without shares", bond, unsummarised, "10", "500", "5", "20", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto outcome = ReallocationEstimate::make(c.sell, c.buy, dec(c.shares),
                                                        MonthQuarterYear::Column::yearly);
        // Stops the test before std::get, which would throw if make had returned a sentence
        // instead of an estimate.
        ASSERT_TRUE(std::holds_alternative<ReallocationEstimate>(outcome));
        const auto& estimate = std::get<ReallocationEstimate>(outcome);
        EXPECT_EQ(estimate.proceeds, dec(c.proceeds));
        EXPECT_EQ(estimate.sharesBought, dec(c.bought));
        EXPECT_EQ(estimate.dividendsGivenUp, dec(c.givenUp));
        EXPECT_EQ(estimate.dividendsGained, dec(c.gained));
        EXPECT_EQ(estimate.dividendChange(), dec(c.gained) - dec(c.givenUp));
    }
}

TEST(ReallocationEstimateTest, GivesNoEstimateWithoutTwoPricesInOneCurrency) {
    const InvestmentRow dollars = priced("Dollar Fund", "10", "20", "0.02");
    const struct {
        const char* name;
        InvestmentRow other;
        // The sentence names the holding at fault. A missing price and a price of zero read the
        // same, and a quote must match its own holding's currency. Euro Fund passes that check, so
        // it is the comparison between the two holdings that turns it down.
        const char* reason;
    } cases[] = {
        {"no quote", priced("Quiet", "5", std::nullopt, "0"),
         "Quiet has no current price, so there is no estimate."},
        {"price of zero", priced("Zero", "5", "0", "0"),
         "Zero has no current price, so there is no estimate."},
        {"quote in another currency than the holding",
         priced("Odd", "5", "10", "0", Currency::USD, Currency::EUR),
         "Odd is priced in EUR, not in USD, so there is no estimate."},
        {"holdings in two currencies",
         priced("Euro Fund", "5", "10", "0", Currency::EUR, Currency::EUR),
         "Dollar Fund and Euro Fund are priced in different currencies."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto outcome = ReallocationEstimate::make(dollars, c.other, dec("1"),
                                                        MonthQuarterYear::Column::yearly);
        ASSERT_TRUE(std::holds_alternative<std::string>(outcome));
        EXPECT_EQ(std::get<std::string>(outcome), c.reason);
    }
}

// A quote in pence is no price for a holding in pounds: it would overstate the proceeds a
// hundredfold, so there is no estimate rather than a wrong one.
TEST(ReallocationEstimateTest, AQuoteInPenceGivesNoEstimateForAHoldingInPounds) {
    // The code GBp differs from GBP in the case of one letter, so priceOf must not treat the two
    // as equal. Ten shares at 72.5 pence are 7.25 pounds; read as pounds they would come to 725.
    FetchedQuote pence;
    pence.symbol = "VOD.L";
    pence.price = dec("72.5");
    pence.currencyCode = "GBp";
    EXPECT_EQ(FolderQuotes::priceOf(pence), std::nullopt);

    InvestmentRow vodafone = priced("Vodafone", "100", std::nullopt, "0.05", Currency::GBP);
    // Because priceOf gives nothing, the row is one without a price, which is why the reason below
    // speaks of a missing price and not of a currency.
    vodafone.marketPrice = FolderQuotes::priceOf(pence);
    const InvestmentRow pounds =
        priced("FTSE Fund", "10", "50", "0.02", Currency::GBP, Currency::GBP);
    // Both directions are tried, since a missing price must stop the estimate on the selling side
    // and on the buying side alike.
    for (const bool sellingPence : {true, false}) {
        SCOPED_TRACE(sellingPence ? "selling the pence holding" : "buying it");
        const auto outcome =
            sellingPence ? ReallocationEstimate::make(vodafone, pounds, dec("10"),
                                                      MonthQuarterYear::Column::yearly)
                         : ReallocationEstimate::make(pounds, vodafone, dec("10"),
                                                      MonthQuarterYear::Column::yearly);
        ASSERT_TRUE(std::holds_alternative<std::string>(outcome));
        EXPECT_EQ(std::get<std::string>(outcome),
                  "Vodafone has no current price, so there is no estimate.");
    }
}

// The ratio is the change divided by the income given up: from 8 to 10 is 2 over 8, or 0.25. With
// nothing given up there is no divisor, so any gain counts as 1 and no gain as 0.
TEST(ReallocationEstimateTest, ChangeRatioComparesWithTheIncomeGivenUp) {
    const struct {
        const char* name;
        const char* givenUp;
        const char* gained;
        const char* ratio;
    } cases[] = {
        {"nothing either way", "0", "0", "0"},
        {"gains where nothing was paid", "0", "5", "1"},
        {"a quarter more", "8", "10", "0.25"},
        {"all lost", "8", "0", "-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReallocationEstimate estimate;
        estimate.dividendsGivenUp = dec(c.givenUp);
        estimate.dividendsGained = dec(c.gained);
        EXPECT_EQ(estimate.changeRatio(), dec(c.ratio));
    }
}

} // namespace
} // namespace tallyfern::test
