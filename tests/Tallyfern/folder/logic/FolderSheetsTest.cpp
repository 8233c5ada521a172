#include "FolderTestSupport.h"

#include "Tallyfern/folder/logic/NavSourceState.h"
#include "Tallyfern/folder/logic/ReallocationEstimate.h"

namespace tallyfern::test {
namespace {

TEST(NavSourceStateTest, StartsOnTheSourceTheItemHasAndSavesOnlyOne) {
    Item fund = holding("fund", "f", "4", "400", ItemSubtype::stock, "vti");
    EXPECT_EQ(NavSourceState::forItem(fund).mode, NavSourceState::Mode::symbol);
    EXPECT_EQ(NavSourceState::forItem(fund).symbolText, "vti") << "its own ticker to start with";
    fund.navValue = dec("0");
    fund.navSymbol = "NAVX";
    EXPECT_EQ(NavSourceState::forItem(fund).mode, NavSourceState::Mode::symbol)
        << "a NAV of 0 is no typed value";
    EXPECT_EQ(NavSourceState::forItem(fund).symbolText, "NAVX");
    fund.navValue = dec("52.5");
    EXPECT_EQ(NavSourceState::forItem(fund).mode, NavSourceState::Mode::manual);
    EXPECT_EQ(NavSourceState::forItem(fund).valueText, "52.5");

    const struct {
        const char* name;
        NavSourceState::Mode mode;
        const char* symbol;
        const char* value;
        bool canSave;
    } cases[] = {
        {"ticker with spaces", NavSourceState::Mode::symbol, " \tvtsax ", "", true},
        {"blank ticker", NavSourceState::Mode::symbol, " \t", "12", false},
        {"typed value", NavSourceState::Mode::manual, "", "12.75", true},
        {"zero", NavSourceState::Mode::manual, "VTI", "0", false},
        {"negative", NavSourceState::Mode::manual, "VTI", "-3", false},
        {"not a number", NavSourceState::Mode::manual, "VTI", "12abc", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const NavSourceState state{c.mode, c.symbol, c.value};
        EXPECT_EQ(state.canSave(), c.canSave);
    }

    const Item bySymbol =
        NavSourceState{NavSourceState::Mode::symbol, " vtsax ", "9"}.applied(fund);
    EXPECT_EQ(bySymbol.navSymbol, std::optional<std::string>("VTSAX"));
    EXPECT_FALSE(bySymbol.navValue.has_value());
    const Item byValue = NavSourceState{NavSourceState::Mode::manual, "VTSAX", "9"}.applied(fund);
    EXPECT_EQ(byValue.navValue, dec("9"));
    EXPECT_FALSE(byValue.navSymbol.has_value());
}

InvestmentRow priced(const char* name, const char* shares, std::optional<const char*> price,
                     const char* yield, Currency currency = Currency::USD,
                     Currency priceCurrency = Currency::USD) {
    InvestmentRow row;
    row.name = name;
    row.item.currency = currency;
    row.shares = dec(shares);
    if (price) {
        row.marketPrice = MarketPrice{dec(*price), priceCurrency};
    }
    row.yield = dec(yield);
    return row;
}

TEST(ReallocationEstimateTest, SellsAtMostTheSharesHeldAndMovesTheDividends) {
    const InvestmentRow bond = priced("Bond Fund", "100", "50", "0.04");
    const InvestmentRow growth = priced("Growth Fund", "10", "200", "0.01");
    const struct {
        const char* name;
        const char* sell;
        MonthQuarterYear::Column period;
        const char* proceeds;
        const char* bought;
        const char* givenUp;
        const char* gained;
    } cases[] = {
        {"nothing sold", "0", MonthQuarterYear::Column::yearly, "0", "0", "0", "0"},
        {"part, yearly", "40", MonthQuarterYear::Column::yearly, "2000", "10", "80", "20"},
        {"part, monthly", "60", MonthQuarterYear::Column::monthly, "3000", "15", "10", "2.5"},
        {"more than held", "250", MonthQuarterYear::Column::quarterly, "5000", "25", "50", "12.5"},
        {"negative", "-5", MonthQuarterYear::Column::yearly, "0", "0", "0", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto outcome = ReallocationEstimate::make(bond, growth, dec(c.sell), c.period);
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
        const char* reason;
    } cases[] = {
        {"no quote", priced("Quiet", "5", std::nullopt, "0"),
         "Quiet has no current price, so there is no estimate."},
        {"price of zero", priced("Zero", "5", "0", "0"),
         "Zero has no current price, so there is no estimate."},
        {"quote in another currency than the holding",
         priced("Odd", "5", "10", "0", Currency::USD, Currency::EUR),
         "Odd has no current price, so there is no estimate."},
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

} // namespace
} // namespace tallyfern::test
