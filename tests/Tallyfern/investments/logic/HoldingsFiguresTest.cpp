/*
 * Checks the figures shown for a holding and the writing of a holding kept as a bare count. The
 * first group stores an item with a ready-made summary, passes it with a quote to HoldingsFigures,
 * and compares the resulting texts and amounts, including the ones that must be absent. The second
 * group writes counts through SimpleHoldings and reads the item back from the store, with an edit
 * gate deciding whether a write happens now or is held. Days are fixed or come from the fixture's
 * clock, so results do not depend on the real date.
 */
#include "Tallyfern/investments/logic/HoldingsFigures.h"
#include "Tallyfern/investments/logic/SimpleHoldings.h"

#include "InvestmentFixture.h"

namespace tallyfern::test {
namespace {

class HoldingsFiguresTest : public InvestmentFixture {
protected:
    // Sets the summary directly instead of deriving it from trades, then returns the item as the
    // store holds it. Amounts are passed as text to keep decimals such as 0.96 exact.
    Item holding(const char* count, const char* cost, std::vector<Payment> payments = {}) {
        Item item = addStock(ShareHistory::cumulative);
        item.summary = ShareSummary{Day(2024, 1, 2), Day(2024, 1, 2), Decimal::precise(count),
                                    Decimal::precise(cost)};
        item.payments = std::move(payments);
        store->updateItem(item);
        return stored(item);
    }
    // The amount is per share and year, paid out quarterly. The id is built from the amount, so
    // two dividends in one test need different amounts to have different ids.
    static Payment dividend(const char* perYear) {
        return Payment("p" + std::string(perYear), PaymentPurpose::regularDividend, std::nullopt,
                       std::nullopt, PaymentOccurs::quarterlyOnLastWeekday(), std::nullopt,
                       PaymentBasis::yearlyShares, Decimal::precise(perYear), std::nullopt);
    }
    HoldingsFigures figures(const Item& item, std::optional<MarketPrice> quote) {
        return HoldingsFigures::make(item, item.payments, quote, *store, Day(2024, 1, 10),
                                     formatter);
    }
};

// Worked through: 1500 / 10 = 150 average cost, 10 x 180 = 1,800 value, a gain of 300 or 300 /
// 1500 = 20%, income of 10 x 0.96 = 9.60, and a yield of 9.60 / 1800 = 0.53%.
TEST_F(HoldingsFiguresTest, HoldingWithAQuoteInItsCurrency) {
    const Item item = holding("10", "1500", {dividend("0.96")});
    const auto result = figures(item, MarketPrice{Decimal(180), Currency::USD});
    EXPECT_EQ(result.sharesText, "10");
    EXPECT_EQ(result.averageCostText, "$150.00");
    EXPECT_EQ(result.totalCostText, "$1,500.00");
    EXPECT_EQ(result.marketValueText, "$1,800.00");
    ASSERT_TRUE(result.gain.has_value());
    EXPECT_EQ(result.gain->amount, Decimal(300));
    EXPECT_EQ(result.gain->percent(), Decimal(20));
    EXPECT_EQ(result.incomeText, "$9.60");
    EXPECT_EQ(result.yieldText, "(0.53%)");
}

TEST_F(HoldingsFiguresTest, QuoteInAnotherCurrencyIsShownInItsOwnAndNotCompared) {
    const Item item = holding("10", "1500", {dividend("0.96")});
    const auto result = figures(item, MarketPrice{Decimal(180), Currency::EUR});
    EXPECT_EQ(result.marketValueText, "\u20ac1,800.00");
    // Cost is in dollars and value in euros, so subtracting one from the other would give a
    // meaningless gain.
    EXPECT_FALSE(result.gain.has_value());
    EXPECT_EQ(result.incomeText, "$9.60");
    // The yield then rests on nothing in the item's currency.
    EXPECT_FALSE(result.yieldText.has_value());
}

TEST_F(HoldingsFiguresTest, MissingDataRemovesFigures) {
    Item bare = addStock(ShareHistory::cumulative);
    EXPECT_FALSE(figures(bare, std::nullopt).hasSummary);

    // A count of zero differs from no summary at all: count, average and value read as zero, with
    // no division by the count, while gain and income are absent.
    const Item empty = holding("0", "0", {dividend("0.96")});
    const auto result = figures(empty, MarketPrice{Decimal(180), Currency::USD});
    EXPECT_EQ(result.sharesText, "0");
    EXPECT_EQ(result.averageCostText, "$0.00");
    EXPECT_EQ(result.marketValueText, "$0.00");
    EXPECT_FALSE(result.gain.has_value());
    EXPECT_FALSE(result.incomeText.has_value());
}

TEST_F(HoldingsFiguresTest, IncomeOfSeveralPaymentsIsTheirSumOverTheComingYear) {
    const std::vector<Payment> two{dividend("1"), dividend("0.5")};
    // 10 shares x 1 plus 10 x 0.5 gives 15.
    EXPECT_EQ(HoldingsFigures::incomePerYear(two, Decimal(10), Currency::USD, Day(2024, 1, 10)),
              Decimal(15));
    Payment ended = dividend("1");
    ended = Payment("ended", PaymentPurpose::regularDividend, Day(2020, 1, 1), Day(2021, 1, 1),
                    PaymentOccurs::quarterlyOnLastWeekday(), std::nullopt,
                    PaymentBasis::yearlyShares, Decimal(1), std::nullopt);
    // A payment that ended in 2021 yields no value, not zero, so the income figure can be left
    // out.
    EXPECT_FALSE(
        HoldingsFigures::incomePerYear({ended}, Decimal(10), Currency::USD, Day(2024, 1, 10))
            .has_value());
}

class SimpleHoldingsWriteTest : public InvestmentFixture {};

TEST_F(SimpleHoldingsWriteTest, NewCountReplacesTheHoldingAsOfToday) {
    const Item item = addStock(ShareHistory::simple);
    SimpleHoldings::writeCount(*store, item, Day(2024, 1, 10), Decimal::precise("12.5"));
    const Item after = stored(item);
    ASSERT_TRUE(after.summary.has_value());
    EXPECT_EQ(after.summary->count, Decimal::precise("12.5"));
    // Just a count is entered, so the cost is written as zero; the value below needs only the
    // quote, 12.5 x 2 = 25.
    EXPECT_EQ(after.summary->cost, Decimal(0));
    EXPECT_EQ(after.summary->begin, Day(2024, 1, 10));
    EXPECT_EQ(
        SimpleHoldings::marketValueText(after, MarketPrice{Decimal(2), Currency::GBP}, formatter),
        "\u00a325.00");
}

TEST_F(SimpleHoldingsWriteTest, CountUnderARuleWaitsForThePinAndTakesTheDayItRuns) {
    Item item = addStock(ShareHistory::simple);
    item.editRule = EditRule::increaseOnly;
    store->updateItem(item);
    item = stored(item);
    struct Case {
        const char* name;
        int count;
        bool unlocked;
        GateDecision decision;
    };
    // The cases build on one another: 5 is written, 4 is held and leaves 5 in place, and 3 is then
    // a fall from 5 that goes through because the lock is open.
    const Case kCases[] = {
        {"a rise is written", 5, false, GateDecision::writeNow},
        {"a fall waits", 4, false, GateDecision::holdForPin},
        {"unlocked, a fall is written", 3, true, GateDecision::writeNow},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        lock.unlocked = c.unlocked;
        // Taken before the commit, as a held write must leave exactly this count behind.
        const Decimal before = SimpleHoldings::currentCount(stored(item));
        EXPECT_EQ(SimpleHoldings::commitCount(*store, gate, stored(item), *clock, Decimal(c.count)),
                  c.decision);
        EXPECT_EQ(SimpleHoldings::currentCount(stored(item)),
                  c.decision == GateDecision::writeNow ? Decimal(c.count) : before);
    }
    lock.unlocked = false;
    EXPECT_EQ(SimpleHoldings::commitCount(*store, gate, stored(item), *clock, Decimal(1)),
              GateDecision::holdForPin);
    ASSERT_TRUE(lock.held);
    // Two days pass between the request and the release, so the begin day shows which of the two
    // was used: the 12th, when the held write runs, and not the 10th.
    clock->advance(86400 * 2);
    lock.held();
    EXPECT_EQ(stored(item).summary->count, Decimal(1));
    EXPECT_EQ(stored(item).summary->begin, Day(2024, 1, 12));
}

} // namespace
} // namespace tallyfern::test
