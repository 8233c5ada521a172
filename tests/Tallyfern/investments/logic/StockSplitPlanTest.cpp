/*
 * Checks the split plan by itself, without a store: the mode and value the user picks, the ratio
 * they give, and the texts built from them. The ratio stays at full precision, and rounding for
 * display happens only in the preview text. The effect text needs a holding with a positive count,
 * and the refusal text is built from a lot or from a holding kept as totals.
 */
#include "Tallyfern/investments/logic/StockSplitPlan.h"

#include "Model/Records/CurrencyFormatter.h"

#include <gtest/gtest.h>

namespace tallyfern::test {
namespace {

TEST(StockSplitPlanTest, ShareCountsInThePreview) {
    struct Case {
        const char* count;
        const char* text;
    };
    // Counts are shown with at most four decimal places and without trailing zeros. Ties go to the
    // even digit: 33.33335 goes up to 33.3334, while 33.33325 goes down to 33.3332. A count too
    // small for four places reads as 0.
    const Case kCases[] = {{"2.5", "2.5"},          {"200", "200"},    {"33.33335", "33.3334"},
                           {"33.33325", "33.3332"}, {"12.0000", "12"}, {"0.00004", "0"}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(StockSplitPlan::formatShareCount(Decimal::precise(c.count)), c.text);
    }
}

// Forward and reverse each keep a number of their own, and setSelectedValue writes to the one for
// the current mode. The 5 chosen here is therefore still there after a visit to reverse mode,
// which starts at its own 2.
TEST(StockSplitPlanTest, ModesKeepTheirOwnValues) {
    StockSplitPlan plan;
    EXPECT_EQ(plan.ratioLabel(), "2-for-1");
    EXPECT_TRUE(plan.isValid());
    EXPECT_EQ(plan.explanation(), "Each share becomes 2 shares at 1/2 the price.");
    EXPECT_EQ(plan.confirmationTitle(), "Apply 2-for-1 forward split?");
    plan.setSelectedValue(5);
    plan.mode = SplitMode::reverse;
    EXPECT_EQ(plan.ratioLabel(), "1-for-2");
    EXPECT_EQ(plan.explanation(), "Every 2 shares become 1 share at 2x the price.");
    // The reverse divisor is held between 2 and 100, so 1 becomes 2 and 500 becomes 100 instead of
    // being refused.
    plan.setSelectedValue(1);
    EXPECT_EQ(plan.reverseDivisor, 2);
    plan.setSelectedValue(500);
    EXPECT_EQ(plan.reverseDivisor, 100);
    plan.mode = SplitMode::forward;
    EXPECT_EQ(plan.ratioLabel(), "5-for-1");
}

TEST(StockSplitPlanTest, ReverseRatioKeepsFullPrecision) {
    StockSplitPlan plan;
    plan.mode = SplitMode::reverse;
    plan.setSelectedValue(3);
    // One third is kept to 38 digits. Rounding it here would carry an error into each count
    // multiplied by it; the rounding of lots belongs to the step that applies the split.
    EXPECT_EQ(plan.ratio().toString(), "0." + std::string(38, '3'));
}

TEST(StockSplitPlanTest, EffectOfTheSplit) {
    const auto& formatter = CurrencyFormatter::shared("en_US");
    // The two days are fixed because the effect text depends only on the count and the cost.
    const auto summary = [](const char* count, const char* cost) {
        return ShareSummary{Day(2024, 1, 1), Day(2024, 1, 1), Decimal::precise(count),
                            Decimal::precise(cost)};
    };
    StockSplitPlan forward;
    StockSplitPlan reverse;
    reverse.mode = SplitMode::reverse;
    reverse.setSelectedValue(3);
    struct Case {
        const char* name;
        // The cases point at the two plans declared above, so those must outlive the table.
        const StockSplitPlan* plan;
        std::optional<ShareSummary> summary;
        Currency currency;
        std::optional<std::string> text;
    };
    // The average price is the cost divided by the count, before and after the split. For the
    // reverse case 5000 / 100 = 50 becomes 150 as the count falls to a third, shown as 33.3333. A
    // cost of zero gives a price of zero on both sides. Without a summary, or with a count of zero
    // or less, there is no text.
    const Case kCases[] = {
        {"forward", &forward, summary("100", "5000"), Currency::USD,
         "Shares: 100 \u2192 200\nAvg price: $50.00 \u2192 $25.00\nTotal cost basis is unchanged."},
        {"reverse", &reverse, summary("100", "5000"), Currency::USD,
         "Shares: 100 \u2192 33.3333\nAvg price: $50.00 \u2192 $150.00\nTotal cost basis is "
         "unchanged."},
        {"no cost", &forward, summary("6", "0"), Currency::USD,
         "Shares: 6 \u2192 12\nAvg price: $0.00 \u2192 $0.00\nTotal cost basis is unchanged."},
        {"in the item's currency", &forward, summary("10", "1000"), Currency::EUR,
         "Shares: 10 \u2192 20\nAvg price: \u20ac100.00 \u2192 \u20ac50.00\nTotal cost basis is "
         "unchanged."},
        {"no summary", &forward, std::nullopt, Currency::USD, std::nullopt},
        {"nothing held", &forward, summary("0", "0"), Currency::USD, std::nullopt},
        {"negative count", &forward, summary("-3", "10"), Currency::USD, std::nullopt},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.plan->effectText(c.summary, c.currency, formatter), c.text);
    }
}

TEST(StockSplitPlanTest, TheRefusalNamesTheLotWithItsWholeCount) {
    const Day day(2024, 4, 1);
    struct Case {
        const char* name;
        StockSplitRefusal refusal;
        const char* text;
    };
    // This count must appear in full: the four-place format of the preview would show it as 0 and
    // the message would make no sense.
    const Share buy("B", Decimal::precise("0.0000000001"), Decimal(100), Decimal(5), day);
    // The negative count marks a sale. The message says "sold" and gives the count without its
    // sign.
    const Share sale("S", Decimal::precise("-0.00000001"), Decimal(100), Decimal(-1), day);
    // A count of exactly one takes the singular "share", and here it is the price, not the count,
    // that would vanish.
    const Share cheap("C", Decimal(1), Decimal::precise("0.00000001"), Decimal(1), day);
    // A refusal without a share stands for a holding kept as totals, so its message has no trade
    // day to name and speaks of the holding.
    const Case cases[] = {
        {"a buy with no shares left", {buy, buy.count(), StockSplitRefusal::Loss::shares},
         "The lot of 0.0000000001 shares bought on Apr 1, 2024 would be left with no shares."},
        {"a sale", {sale, sale.count(), StockSplitRefusal::Loss::shares},
         "The lot of 0.00000001 shares sold on Apr 1, 2024 would be left with no shares."},
        {"a price", {cheap, cheap.count(), StockSplitRefusal::Loss::price},
         "The lot of 1 share bought on Apr 1, 2024 would be left at a price of zero."},
        {"a holding kept as totals",
         {std::nullopt, Decimal::precise("0.00000001"), StockSplitRefusal::Loss::shares},
         "The holding of 0.00000001 shares would be left with no shares."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StockSplitPlan::refusalText(c.refusal, "en_US"), c.text);
    }
}

} // namespace
} // namespace tallyfern::test
