/*
 * Covers holdings kept as totals, a share count and a cost, without single trades.
 * TotalsOnlyFigures::make turns a stored summary and an optional quote into the texts on display,
 * totalsOnlyEntry turns a typed count and cost into an entry to store, and editorAverageCost gives
 * the average shown while typing. The first two are checked through tables of named cases, with
 * edge cases in plain tests beside them.
 */
#include "Tallyfern/item/logic/TotalsOnlyHolding.h"

#include "Model/Records/CurrencyFormatter.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

const CurrencyFormatter& money() {
    return CurrencyFormatter::shared("en_US");
}

// The totals sit in the summary alone, as no trades are added to the item. Both numbers come as
// text, so the tables can state them exactly as typed.
Item holding(const char* count, const char* cost) {
    Item item = Item::make("folder", "Fund", ItemSubtype::stock, ShareHistory::discrete, "FND");
    item.summary = ShareSummary{Day(2025, 4, 1), Day(2025, 4, 1), Decimal::precise(count),
                                Decimal::precise(cost), 0};
    return item;
}

struct FiguresCase {
    // Becomes part of the test's name, where GoogleTest accepts letters, digits and underscores,
    // so it has no spaces and must be unique within the table.
    const char* name;
    const char* count;
    const char* cost;
    std::optional<MarketPrice> quote;
    const char* averageCost;
    // Empty means that the figure is not shown at all, which is different from showing zero.
    std::optional<std::string> marketValue;
    std::optional<std::string> gain;
    int gainSign;
};

class TotalsOnlyFiguresTest : public ::testing::TestWithParam<FiguresCase> {};

TEST_P(TotalsOnlyFiguresTest, ShowsTheTotalsAndTheQuoteWhenItsCurrencyMatches) {
    const auto& c = GetParam();
    const auto figures = TotalsOnlyFigures::make(holding(c.count, c.cost), c.quote, money());
    EXPECT_FALSE(figures.noShares);
    EXPECT_EQ(figures.shares, c.count);
    EXPECT_EQ(figures.averageCost, c.averageCost);
    EXPECT_EQ(figures.marketValue, c.marketValue);
    EXPECT_EQ(figures.gain, c.gain);
    EXPECT_EQ(figures.gainSign, c.gainSign);
}

// In "gain" the ten shares at 20 are worth 200, which is 50 above the cost of 150, and 50 / 150
// gives 33.33%. With a cost of 0 there is nothing to divide by, so the percentage is dropped and
// the gain stays. The short position shows an average of $0.00, not -50 / -5 = $10.00.
INSTANTIATE_TEST_SUITE_P(
    Cases, TotalsOnlyFiguresTest,
    ::testing::Values(
        FiguresCase{"noQuote", "10", "1500", std::nullopt, "$150.00", std::nullopt, std::nullopt,
                    0},
        FiguresCase{"gain", "10", "150", MarketPrice{Decimal(20), Currency::USD}, "$15.00",
                    "$200.00", "+$50.00 (+33.33%)", 1},
        FiguresCase{"loss", "10", "150", MarketPrice{Decimal(10), Currency::USD}, "$15.00",
                    "$100.00", "-$50.00 (-33.33%)", -1},
        FiguresCase{"noCostNoPercent", "10", "0", MarketPrice{Decimal(10), Currency::USD}, "$0.00",
                    "$100.00", "+$100.00", 1},
        // A quote in euros values the shares in euros and never counts as a gain in dollars.
        FiguresCase{"otherCurrency", "10", "150", MarketPrice{Decimal(20), Currency::EUR}, "$15.00",
                    "€200.00", std::nullopt, 0},
        FiguresCase{"shortPosition", "-5", "-50", std::nullopt, "$0.00", std::nullopt, std::nullopt,
                    0}),
    [](const auto& info) { return std::string(info.param.name); });

// A plain TEST may share the fixture's name, because the parameterized cases are registered under
// the prefix "Cases/". A missing summary and a count of zero lead to the same state.
TEST(TotalsOnlyFiguresTest, NoSummaryOrNoSharesShowsNoShares) {
    Item none = Item::make("folder", "Fund", ItemSubtype::stock, ShareHistory::discrete, "FND");
    EXPECT_TRUE(TotalsOnlyFigures::make(none, std::nullopt, money()).noShares);
    EXPECT_TRUE(TotalsOnlyFigures::make(holding("0", "0"), std::nullopt, money()).noShares);
}

struct EntryCase {
    const char* name;
    const char* count;
    const char* cost;
    std::optional<const char*> price; // none: refused
    // Not read for refused cases, as the test returns before it gets there.
    const char* storedCost;
};

class TotalsOnlyEntryTest : public ::testing::TestWithParam<EntryCase> {};

// The entry keeps a price, not the typed cost, so the cost is checked as count × price: -50 / -5 =
// 10, and -5 × 10 = -50 again. Opposite signs would make the price negative and are refused. A
// count of zero cannot carry a cost, so the 200 typed with it is dropped.
TEST_P(TotalsOnlyEntryTest, StoresCountTimesPriceOrRefusesANegativePrice) {
    const auto& c = GetParam();
    const auto entry =
        totalsOnlyEntry(Decimal::precise(c.count), Decimal::precise(c.cost), Day(2025, 4, 7));
    if (!c.price) {
        EXPECT_FALSE(entry.has_value());
        return;
    }
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->count(), Decimal::precise(c.count));
    EXPECT_EQ(entry->price(), Decimal::precise(*c.price));
    EXPECT_EQ(entry->cost(), Decimal::precise(c.storedCost));
    EXPECT_EQ(entry->day(), Day(2025, 4, 7));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TotalsOnlyEntryTest,
    ::testing::Values(EntryCase{"plain", "10", "1500", "150", "1500"},
                      EntryCase{"zeroCountDropsTheCost", "0", "200", "0", "0"},
                      EntryCase{"bothNegative", "-5", "-50", "10", "-50"},
                      EntryCase{"negativeCost", "10", "-50", std::nullopt, "0"},
                      EntryCase{"negativeCount", "-10", "50", std::nullopt, "0"}),
    [](const auto& info) { return std::string(info.param.name); });

// 100 / 3 is cut after a finite number of digits, and three times that falls a little short of
// 100. The lower bound of 99.99 keeps the loss below a cent.
TEST(TotalsOnlyEntryTest, ADivisionThatDoesNotEndLeavesTheCostJustBelowTheTypedOne) {
    const auto entry = totalsOnlyEntry(Decimal(3), Decimal(100), Day(2025, 4, 7));
    ASSERT_TRUE(entry.has_value());
    EXPECT_LT(entry->cost(), Decimal(100));
    EXPECT_GT(entry->cost(), Decimal::precise("99.99"));
}

// Zero would divide by zero. A negative count gives no average here, whereas the figures above
// show $0.00 for one.
TEST(TotalsOnlyEditorTest, AverageShowsOnlyForAPositiveCount) {
    EXPECT_EQ(editorAverageCost(Decimal(10), Decimal(1500), Currency::USD, money()),
              std::optional<std::string>("$150.00"));
    EXPECT_FALSE(editorAverageCost(Decimal(0), Decimal(1500), Currency::USD, money()));
    EXPECT_FALSE(editorAverageCost(Decimal(-2), Decimal(10), Currency::USD, money()));
}

} // namespace
} // namespace tallyfern
