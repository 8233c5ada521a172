/*
 * Checks the form behind a trade: what the user has typed, whether it can be confirmed, and the
 * share data it becomes. An entry starts either blank for a given day or from an existing share,
 * and its count and price may be missing. Validity looks at the entry alone, while the price
 * warning also needs a market price in the same currency. The sign of a sale is not part of the
 * entry; it is supplied when the share data is made.
 */
#include "Tallyfern/investments/logic/TradeEntry.h"

#include "Model/Records/CurrencyFormatter.h"

#include <gtest/gtest.h>

namespace tallyfern::test {
namespace {

// Returning an optional lets a case in the tables put a number or a missing value in the same
// place.
std::optional<Decimal> dec(const char* text) {
    return Decimal::precise(text);
}

TEST(TradeEntryTest, ConfirmNeedsBothNumbersAboveZero) {
    struct Case {
        const char* name;
        std::optional<Decimal> count;
        std::optional<Decimal> price;
        bool valid;
        std::optional<std::string> refusal;
    };
    const std::string count = "The number of shares must be above zero.";
    const std::string price = "The price per share must be above zero.";
    // A missing number and a bad one are treated differently. Both block confirming, but an empty
    // field gives no message, since the user may simply not have got there yet; zero or a negative
    // number gets the sentence for its field.
    const Case kCases[] = {
        {"both present", dec("10"), dec("20"), true, std::nullopt},
        {"count missing", std::nullopt, dec("20"), false, std::nullopt},
        {"price missing", dec("10"), std::nullopt, false, std::nullopt},
        {"zero count", dec("0"), dec("20"), false, count},
        {"negative count", dec("-5"), dec("20"), false, count},
        {"negative price", dec("10"), dec("-1"), false, price},
        {"zero price", dec("10"), dec("0"), false, price},
        {"fractional shares", dec("0.001"), dec("0.5"), true, std::nullopt},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        TradeEntry entry = TradeEntry::forNewTrade(Day(2024, 1, 10));
        entry.count = c.count;
        entry.price = c.price;
        EXPECT_EQ(entry.isValid(), c.valid);
        EXPECT_EQ(entry.refusal(), c.refusal);
    }
}

TEST(TradeEntryTest, PriceCheckAgainstTheMarket) {
    const auto& formatter = CurrencyFormatter::shared("en_US");
    const MarketPrice usd100{Decimal(100), Currency::USD};
    struct Case {
        const char* name;
        const char* price;
        std::optional<MarketPrice> market;
        bool asks;
        std::string message;
    };
    // The limit is strict: a gap of exactly 5 percent passes and anything larger asks. The message
    // rounds to one place, so 105.01 asks while still reading 5.0%. The text is built even where
    // no approval is needed, so needsPriceApproval has to decide whether to show it. Without a
    // quote, with a quote of zero or with one in another currency there is nothing to compare, and
    // the message is empty.
    const Case kCases[] = {
        {"exactly 5 % above passes", "105", usd100, false,
         "The entered price is 5.0% above the current market price of $100.00."},
        {"just over 5 % asks", "105.01", usd100, true,
         "The entered price is 5.0% above the current market price of $100.00."},
        {"6 % below", "94", usd100, true,
         "The entered price is 6.0% below the current market price of $100.00."},
        {"10 % above", "110", usd100, true,
         "The entered price is 10.0% above the current market price of $100.00."},
        {"exactly 5 % below passes", "95", usd100, false,
         "The entered price is 5.0% below the current market price of $100.00."},
        {"no quote", "50", std::nullopt, false, ""},
        {"quote price zero", "50", MarketPrice{Decimal(0), Currency::USD}, false, ""},
        {"quote in another currency is not compared", "50",
         MarketPrice{Decimal(100), Currency::EUR}, false, ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        TradeEntry entry = TradeEntry::forNewTrade(Day(2024, 1, 10));
        // The check works on the price of one share, so the count plays no part in the expected
        // results.
        entry.count = Decimal(1);
        entry.price = Decimal::precise(c.price);
        EXPECT_EQ(entry.needsPriceApproval(c.market, Currency::USD), c.asks);
        EXPECT_EQ(entry.priceWarningMessage(c.market, Currency::USD, formatter), c.message);
    }
}

TEST(TradeEntryTest, WarningNamesTheMarketPriceInItsOwnCurrency) {
    const auto& formatter = CurrencyFormatter::shared("en_US");
    TradeEntry entry = TradeEntry::forNewTrade(Day(2024, 1, 10));
    entry.count = Decimal(10);
    entry.price = Decimal(150);
    const MarketPrice euros{Decimal(180), Currency::EUR};
    // The gap is measured against the market price, not the entered one: (180 - 150) / 180 is 16.7
    // percent, where dividing by 150 would give 20. The formatter's locale shapes the number, but
    // the currency sign comes from the quote.
    EXPECT_EQ(entry.priceWarningMessage(euros, Currency::EUR, formatter),
              "The entered price is 16.7% below the current market price of \u20ac180.00.");
}

TEST(TradeEntryTest, EntryHandedToTheShareStore) {
    struct Case {
        const char* name;
        bool negative;
        TradeDateMode mode;
        std::int64_t year;
        Decimal count;
        Decimal cost;
        Day day;
        bool yearOnly;
    };
    // The entry is 10 shares at 20 in each case. A sale turns both the count and the cost
    // negative, to -10 and -200. In year mode the day given to the entry is ignored, and 1 January
    // of the chosen year is stored with the year-only mark.
    const Case kCases[] = {
        {"purchase on a day", false, TradeDateMode::tradeDate, 2024, Decimal(10), Decimal(200),
         Day(2024, 1, 10), false},
        {"sale keeps its sign", true, TradeDateMode::tradeDate, 2024, Decimal(-10), Decimal(-200),
         Day(2024, 1, 10), false},
        {"year only is stored on 1 January", false, TradeDateMode::tradeYear, 1999, Decimal(10),
         Decimal(200), Day(1999, 1, 1), true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        TradeEntry entry = TradeEntry::forNewTrade(Day(2024, 1, 10));
        entry.count = Decimal(10);
        entry.price = Decimal(20);
        entry.dateMode = c.mode;
        // The year is set in day mode too, where it must leave the trade day at 10 January.
        entry.setYear(c.year);
        const auto data = entry.shareData(c.negative);
        ASSERT_TRUE(data.has_value());
        EXPECT_EQ(data->count(), c.count);
        EXPECT_EQ(data->cost(), c.cost);
        EXPECT_EQ(data->day(), c.day);
        EXPECT_EQ(data->yearOnly(), c.yearOnly);
        EXPECT_FALSE(data->notes().has_value());
    }
}

TEST(TradeEntryTest, YearStepperStopsAt1900And2100) {
    TradeEntry entry;
    // Years outside the range are moved to the nearest end and not rejected, so yearValue holds a
    // usable year after either call.
    entry.setYear(1850);
    EXPECT_EQ(entry.yearValue, 1900);
    entry.setYear(2200);
    EXPECT_EQ(entry.yearValue, 2100);
}

TEST(TradeEntryTest, EditStartsFromTheEntry) {
    // A sale comes into the form as a positive count, because the form accepts only numbers above
    // zero. The year-only mark selects year mode, with the year taken from the stored day.
    const Share sale("s1", Decimal(-10), Decimal(30), Decimal(-300), Day(2015, 1, 1), true);
    const TradeEntry fromSale = TradeEntry::fromShare(sale);
    EXPECT_EQ(fromSale.count, Decimal(10));
    EXPECT_EQ(fromSale.price, Decimal(30));
    EXPECT_EQ(fromSale.dateMode, TradeDateMode::tradeYear);
    EXPECT_EQ(fromSale.yearValue, 2015);

    // Zeros in a stored share load as missing values. The fields then start empty, and the entry
    // cannot be confirmed until both are filled in.
    const Share empty("s2", Decimal(0), Decimal(0), Decimal(0), Day(2020, 6, 1));
    const TradeEntry fromEmpty = TradeEntry::fromShare(empty);
    EXPECT_FALSE(fromEmpty.count.has_value());
    EXPECT_FALSE(fromEmpty.price.has_value());
    EXPECT_EQ(fromEmpty.dateMode, TradeDateMode::tradeDate);
    EXPECT_FALSE(fromEmpty.isValid());
}

} // namespace
} // namespace tallyfern::test
