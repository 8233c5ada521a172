/*
 * Checks the summary card of a single item. The subtype first selects the body: a balance, an
 * investment card or the name alone. Balance items are shown through itemSummaryBalance and saved
 * through balanceToStore, which must agree on the sign, while investments combine the snapshot
 * with an optional live quote in itemSummaryInvestmentCard. The last case ties the card's value to
 * netWorthValue, so the two cannot drift apart.
 */
#include "Tallyfern/widgets/logic/ItemSummaryFigures.h"

#include "Model/Snapshots/NetWorth.h"
#include "WidgetFixtures.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using namespace widget_fixtures;

TEST(ItemSummary, BodyBySubtype) {
    struct Case {
        ItemSubtype subtype;
        ItemSummaryBody body;
    };
    const Case cases[] = {
        {ItemSubtype::checking, ItemSummaryBody::balance},
        {ItemSubtype::allocated, ItemSummaryBody::balance},
        {ItemSubtype::mortgage, ItemSummaryBody::balance},
        {ItemSubtype::collectible, ItemSummaryBody::balance},
        {ItemSubtype::salary, ItemSummaryBody::nameOnly},
        {ItemSubtype::expenseLog, ItemSummaryBody::nameOnly},
        {ItemSubtype::savingsPlan, ItemSummaryBody::nameOnly},
        {ItemSubtype::stock, ItemSummaryBody::investment},
        {ItemSubtype::crypto, ItemSummaryBody::investment},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(code(c.subtype));
        EXPECT_EQ(itemSummaryBody(c.subtype), c.body);
    }
}

TEST(ItemSummary, AllocatedBucketsShowAndStoreTheirMagnitude) {
    // Allocated buckets are held as negative amounts but shown and typed as positive ones. Reading
    // turns -300 into 300, and writing turns 400 into -400. Dropping either flip would change a
    // bucket's sign when it is edited; checking keeps the sign it is given.
    const auto bucket = balance("bucket", ItemSubtype::allocated, "-300");
    EXPECT_EQ(itemSummaryBalance(*bucket), Decimal(300));
    EXPECT_EQ(balanceToStore(ItemSubtype::allocated, Decimal(400)), Decimal(-400));
    EXPECT_EQ(balanceToStore(ItemSubtype::checking, dec("1250.5")), dec("1250.5"));
    // A snapshot with no balance, shares or price still has a balance to show, namely 0.
    const ItemSnapshot bare("x", "x", ItemSubtype::checking, AccountTaxStatus::standardDefault,
                            kToday, std::nullopt, std::nullopt, std::nullopt, Currency::USD, {},
                            std::nullopt, std::nullopt, std::nullopt, {});
    EXPECT_EQ(itemSummaryBalance(bare), Decimal(0));
}

TEST(ItemSummary, InvestmentCard) {
    const auto stock = holding("abc", ItemSubtype::stock, "ABC", "10", "120"); // cost 1200
    FetchedQuote quote;
    quote.price = dec("121.5");
    quote.change = dec("-1.5");
    quote.previousClose = dec("123");
    quote.currencyCode = "USD";
    // The change is measured against the previous close: -1.5 / 123 = -1.22%. Its tone is a loss
    // although the holding is worth 10 × 121.5 = 1215 against a cost of 1200, because the tone
    // follows the quote's change and not the gain since purchase.
    const CardView live = itemSummaryInvestmentCard(*stock, quote, formatter());
    EXPECT_TRUE(live.investment);
    EXPECT_EQ(live.ticker, "ABC");
    EXPECT_EQ(live.priceText, "$121.50");
    EXPECT_EQ(live.changeTone, CellTone::loss);
    EXPECT_EQ(live.changeText, "-1.22%");
    EXPECT_EQ(live.valueText, "$1,215");
    EXPECT_EQ(live.sharesText, "10 shares");
    // A past day shows no quote.
    const CardView past = itemSummaryInvestmentCard(*stock, std::nullopt, formatter());
    EXPECT_EQ(past.priceText, "");
    EXPECT_EQ(past.changeText, "");

    // Five shares at no cost are worth 50, but a ratio to a cost of zero is undefined, so there is
    // no gain or loss at all.
    const ShareSummary free{kToday, kToday, Decimal(5), Decimal(0), 0};
    const ItemSnapshot gift("gift", "gift", ItemSubtype::stock, AccountTaxStatus::standardDefault,
                            kToday, std::string("G"), free, MarketPrice{Decimal(10), Currency::USD},
                            Currency::USD, {}, std::nullopt, std::nullopt, std::nullopt, {});
    EXPECT_EQ(itemSummaryGainLoss(gift), std::nullopt);
    const ShareSummary bought{kToday, kToday, Decimal(5), Decimal(40), 0};
    const ItemSnapshot gain("g", "g", ItemSubtype::stock, AccountTaxStatus::standardDefault, kToday,
                            std::string("G"), bought, MarketPrice{Decimal(10), Currency::USD},
                            Currency::USD, {}, std::nullopt, std::nullopt, std::nullopt, {});
    // Five shares at 10 are worth 50 against a cost of 40: a gain of 10, and 10 / 40 = 0.25.
    const auto gainLoss = itemSummaryGainLoss(gain);
    ASSERT_TRUE(gainLoss);
    EXPECT_EQ(gainLoss->amount, Decimal(10));
    EXPECT_EQ(gainLoss->ratio, dec("0.25"));
}

// The previous close equals the price, so these quotes carry no daily move and only price and
// currency vary between cases.
FetchedQuote quoteOf(const char* price, const char* currencyCode) {
    FetchedQuote quote;
    quote.price = dec(price);
    quote.previousClose = dec(price);
    quote.currencyCode = currencyCode;
    return quote;
}

// The card's value is the one the rest of the app gives the holding at the price the card shows:
// shares × the quoted price, the value net worth counts once the quote reaches the snapshots.
TEST(ItemSummary, InvestmentCardValueIsTheSharesAtTheQuotedPrice) {
    const ShareSummary bought{kToday, kToday, Decimal(50), Decimal(8125), 0};
    const ItemSnapshot unpriced("aapl", "Apple", ItemSubtype::stock,
                                AccountTaxStatus::standardDefault, kToday, std::string("AAPL"),
                                bought, std::nullopt, Currency::USD, {}, std::nullopt, std::nullopt,
                                std::nullopt, {});
    // withMarketPrice returns a new snapshot and leaves unpriced without a price, which the later
    // cases rely on.
    const ItemSnapshot stale = unpriced.withMarketPrice(MarketPrice{dec("150"), Currency::USD});
    struct Case {
        const char* name;
        // Held by reference, so both snapshots have to be declared before the table and outlive
        // it.
        const ItemSnapshot& item;
        std::optional<FetchedQuote> quote;
        const char* value;
        const char* caption;
    };
    // The price is chosen in order: a quote in the item's currency, then the snapshot's own price,
    // then the cost. Fifty shares at 176.74 are worth 8837, which is 712 above the cost of 8125,
    // or 8.76%. At the stale 150 they are worth 7500, a loss of 625 or 7.69%. The euro quote is
    // ignored, not converted. Falling back to the cost makes the gain exactly zero.
    const Case cases[] = {
        {"an unpriced snapshot takes the quote", unpriced, quoteOf("176.74", "USD"), "$8,837",
         "+$712 (+8.76%)"},
        {"a stale price gives way to the quote", stale, quoteOf("176.74", "USD"), "$8,837",
         "+$712 (+8.76%)"},
        {"a quote in another currency leaves the snapshot's price", stale, quoteOf("160", "EUR"),
         "$7,500", "-$625 (-7.69%)"},
        {"without a quote the snapshot's price", stale, std::nullopt, "$7,500", "-$625 (-7.69%)"},
        {"without a quote or a price the cost", unpriced, std::nullopt, "$8,125", "$0 (0.00%)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CardView card = itemSummaryInvestmentCard(c.item, c.quote, formatter());
        EXPECT_EQ(card.valueText, c.value);
        EXPECT_EQ(card.caption, c.caption);
        EXPECT_EQ(card.sharesText, "50 shares");
    }
    // The same figure as the holding's net worth once the quote is applied to the snapshot.
    const auto counted =
        netWorthValue(unpriced.withMarketPrice(MarketPrice{dec("176.74"), Currency::USD}));
    // The value is dereferenced below, so the test has to stop here if there is none.
    ASSERT_TRUE(counted);
    EXPECT_EQ(itemSummaryInvestmentCard(unpriced, quoteOf("176.74", "USD"), formatter()).valueText,
              formatter().format(Currency::USD, *counted, false));
}

} // namespace
} // namespace tallyfern
