#include "Tallyfern/widgets/logic/ItemSummaryFigures.h"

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
    const auto bucket = balance("bucket", ItemSubtype::allocated, "-300");
    EXPECT_EQ(itemSummaryBalance(*bucket), Decimal(300));
    EXPECT_EQ(balanceToStore(ItemSubtype::allocated, Decimal(400)), Decimal(-400));
    EXPECT_EQ(balanceToStore(ItemSubtype::checking, dec("1250.5")), dec("1250.5"));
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
    const CardView live = itemSummaryInvestmentCard(*stock, quote, formatter());
    EXPECT_TRUE(live.investment);
    EXPECT_EQ(live.ticker, "ABC");
    EXPECT_EQ(live.priceText, "$121.50");
    EXPECT_EQ(live.changeTone, CellTone::loss);
    EXPECT_EQ(live.changeText, "-1.22%");
    EXPECT_EQ(live.valueText, "$1,200");
    EXPECT_EQ(live.sharesText, "10 shares");
    // A past day shows no quote.
    const CardView past = itemSummaryInvestmentCard(*stock, std::nullopt, formatter());
    EXPECT_EQ(past.priceText, "");
    EXPECT_EQ(past.changeText, "");

    const ShareSummary free{kToday, kToday, Decimal(5), Decimal(0), 0};
    const ItemSnapshot gift("gift", "gift", ItemSubtype::stock, AccountTaxStatus::standardDefault,
                            kToday, std::string("G"), free, MarketPrice{Decimal(10), Currency::USD},
                            Currency::USD, {}, std::nullopt, std::nullopt, std::nullopt, {});
    EXPECT_EQ(itemSummaryGainLoss(gift), std::nullopt);
    const ShareSummary bought{kToday, kToday, Decimal(5), Decimal(40), 0};
    const ItemSnapshot gain("g", "g", ItemSubtype::stock, AccountTaxStatus::standardDefault, kToday,
                            std::string("G"), bought, MarketPrice{Decimal(10), Currency::USD},
                            Currency::USD, {}, std::nullopt, std::nullopt, std::nullopt, {});
    const auto gainLoss = itemSummaryGainLoss(gain);
    ASSERT_TRUE(gainLoss);
    EXPECT_EQ(gainLoss->amount, Decimal(10));
    EXPECT_EQ(gainLoss->ratio, dec("0.25"));
}

} // namespace
} // namespace tallyfern
