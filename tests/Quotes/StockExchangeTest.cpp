#include "Quotes/StockExchange.h"
#include "Quotes/Crypto.h"
#include "Quotes/StockInfo.h"

#include "QuotesTestSupport.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using test::utc;

TEST(StockExchange, TablesHoldTwentyExchangesInDeclarationOrder) {
    const auto& all = StockExchange::allCases();
    ASSERT_EQ(all.size(), 20u);
    EXPECT_EQ(all.front(), StockExchange::us);
    EXPECT_EQ(all.back(), StockExchange::telaviv);
    for (const StockExchange exchange : all) {
        SCOPED_TRACE(std::string(exchange.displayName()));
        EXPECT_EQ(StockExchange::fromRawValue(exchange.suffix()), exchange);
        EXPECT_NE(exchange.marketHours().timeZone(), nullptr) << "zone missing from the database";
        if (exchange != StockExchange::us) {
            EXPECT_EQ(StockExchange::defaultExchange(exchange.currencyCode()), exchange);
        }
    }
    EXPECT_EQ(StockExchange(StockExchange::sydney).displayName(), "ASX");
    EXPECT_EQ(StockExchange(StockExchange::taiwan).marketHours().closeMinute(), 810);
}

TEST(StockExchange, FindsTheExchangeOfATickerFromItsLastSuffix) {
    struct Case {
        const char* ticker;
        StockExchange expected;
    };
    const Case kCases[] = {
        {"VOD.L", StockExchange::london},    {"7203.T", StockExchange::tokyo},
        {"SHOP.TO", StockExchange::toronto}, {"TEVA.TA", StockExchange::telaviv},
        {"2330.TW", StockExchange::taiwan},  {"BRK.B", StockExchange::us},
        {"vod.l", StockExchange::us},        {"AAPL", StockExchange::us},
        {"X.Y.L", StockExchange::london},    {"X.L.Y", StockExchange::us},
        {"ABC.", StockExchange::us},         {"", StockExchange::us},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.ticker);
        EXPECT_EQ(StockExchange::fromSymbol(c.ticker), c.expected);
    }
}

TEST(StockExchange, RawValuesAndCurrenciesMatchExactly) {
    EXPECT_EQ(StockExchange::fromRawValue(""), StockExchange::us);
    EXPECT_EQ(StockExchange::fromRawValue(".l"), std::nullopt);
    EXPECT_EQ(StockExchange::fromRawValue("L"), std::nullopt);
    EXPECT_EQ(StockExchange::defaultExchange("EUR"), StockExchange::frankfurt);
    for (const char* code : {"USD", "gbp", "PLN", ""}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(StockExchange::defaultExchange(code), std::nullopt);
    }
    EXPECT_EQ(std::hash<StockExchange>{}(StockExchange::london),
              std::hash<std::string_view>{}(".L"));
}

TEST(StockExchange, ExpandsABareTickerWithTheDocumentCurrencysExchange) {
    using List = std::vector<std::string>;
    EXPECT_EQ(StockExchange::expandSymbol("SAP", "EUR"), (List{"SAP", "SAP.DE"}));
    EXPECT_EQ(StockExchange::expandSymbol("sap", "EUR"), (List{"sap", "sap.DE"}));
    EXPECT_EQ(StockExchange::expandSymbol("SAP", "USD"), (List{"SAP"}));
    EXPECT_EQ(StockExchange::expandSymbol("IBM", "USD"), (List{"IBM"}));
    EXPECT_EQ(StockExchange::expandSymbol("SAP.DE", "GBP"), (List{"SAP.DE"}));
    EXPECT_EQ(StockExchange::expandSymbol("SAP", "XYZ"), (List{"SAP"}));
}

struct OpenCase {
    const char* name;
    StockExchange exchange;
    Instant at;
    bool open;
};

TEST(StockExchange, IsOpenOnWeekdaysBetweenOpenAndCloseInLocalTime) {
    const OpenCase kCases[] = {
        // New York in winter (UTC-5): Monday 8 January 2024.
        {"us 09:29 EST", StockExchange::us, utc(2024, 1, 8, 14, 29), false},
        {"us 09:30 EST", StockExchange::us, utc(2024, 1, 8, 14, 30), true},
        {"us 15:59:59 EST", StockExchange::us, utc(2024, 1, 8, 20, 59, 59), true},
        {"us 16:00 EST", StockExchange::us, utc(2024, 1, 8, 21, 0), false},
        {"us Saturday noon", StockExchange::us, utc(2024, 1, 6, 17, 0), false},
        {"us Sunday noon", StockExchange::us, utc(2024, 1, 7, 17, 0), false},
        // The Monday after the clocks went forward (10 March 2024): UTC-4.
        {"us 09:29 EDT", StockExchange::us, utc(2024, 3, 11, 13, 29), false},
        {"us 09:30 EDT", StockExchange::us, utc(2024, 3, 11, 13, 30), true},
        {"us 16:00 EDT", StockExchange::us, utc(2024, 3, 11, 20, 0), false},
        // Monday morning in Sydney (UTC+11 in January) is still Sunday in UTC.
        {"sydney Monday 10:00 AEDT", StockExchange::sydney, utc(2024, 1, 7, 23, 0), true},
        {"sydney Saturday 10:00 AEDT", StockExchange::sydney, utc(2024, 1, 5, 23, 0), false},
        {"us Friday 15:59 EST", StockExchange::us, utc(2024, 1, 5, 20, 59), true},
        // Taipei (UTC+8, no daylight saving).
        {"taiwan 13:29", StockExchange::taiwan, utc(2024, 1, 10, 5, 29), true},
        {"taiwan 13:30", StockExchange::taiwan, utc(2024, 1, 10, 5, 30), false},
        // London after British Summer Time began on 31 March 2024 (UTC+1).
        {"london 07:59 BST", StockExchange::london, utc(2024, 4, 2, 6, 59), false},
        {"london 08:00 BST", StockExchange::london, utc(2024, 4, 2, 7, 0), true},
        // Mexico City has kept UTC-6 all year since October 2022; under the old rules July would
        // have been UTC-5 and 08:30 would have fallen at 13:30 UTC.
        {"mexico 07:30 CST in July", StockExchange::mexico, utc(2023, 7, 5, 13, 30), false},
        {"mexico 08:29 CST in July", StockExchange::mexico, utc(2023, 7, 5, 14, 29), false},
        {"mexico 08:30 CST in July", StockExchange::mexico, utc(2023, 7, 5, 14, 30), true},
        {"mexico 14:59 CST in July", StockExchange::mexico, utc(2023, 7, 5, 20, 59), true},
        {"mexico 15:00 CST in July", StockExchange::mexico, utc(2023, 7, 5, 21, 0), false},
        // Auckland: Monday 10:00 is Sunday 21:00 UTC in summer (UTC+13).
        {"nzx Monday 10:00 NZDT", StockExchange::nzx, utc(2024, 1, 7, 21, 0), true},
        {"nzx Sunday 10:00 NZDT", StockExchange::nzx, utc(2024, 1, 6, 21, 0), false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.exchange.isOpen(c.at), c.open);
    }
}

struct CloseCase {
    const char* name;
    StockExchange exchange;
    Instant before;
    std::optional<Instant> close;
};

TEST(StockExchange, MostRecentCloseIsTheLastLocalCloseAtOrBeforeTheMoment) {
    const CloseCase kCases[] = {
        // New York, week of 8 January 2024 (EST, UTC-5): close 16:00 = 21:00 UTC.
        {"Wednesday 17:00", StockExchange::us, utc(2024, 1, 10, 22, 0), utc(2024, 1, 10, 21, 0)},
        {"Wednesday 10:00", StockExchange::us, utc(2024, 1, 10, 15, 0), utc(2024, 1, 9, 21, 0)},
        {"Monday 10:00", StockExchange::us, utc(2024, 1, 8, 15, 0), utc(2024, 1, 5, 21, 0)},
        {"Saturday 12:00", StockExchange::us, utc(2024, 1, 6, 17, 0), utc(2024, 1, 5, 21, 0)},
        {"Sunday 23:59", StockExchange::us, utc(2024, 1, 8, 4, 59), utc(2024, 1, 5, 21, 0)},
        {"Wednesday 16:00:00", StockExchange::us, utc(2024, 1, 10, 21, 0), utc(2024, 1, 10, 21, 0)},
        {"Wednesday 15:59:59", StockExchange::us, utc(2024, 1, 10, 20, 59, 59),
         utc(2024, 1, 9, 21, 0)},
        // Across the change to daylight saving: Monday 11 March 10:00 EDT gives Friday 8 March
        // 16:00 EST.
        {"Monday after DST starts", StockExchange::us, utc(2024, 3, 11, 14, 0),
         utc(2024, 3, 8, 21, 0)},
        // Auckland closes at 16:45 wall-clock time: 03:45 UTC in summer (UTC+13), 04:45 UTC in
        // winter (UTC+12), also across the change on Sunday 7 April 2024.
        {"nzx summer", StockExchange::nzx, utc(2024, 1, 10, 4, 0), utc(2024, 1, 10, 3, 45)},
        {"nzx winter", StockExchange::nzx, utc(2024, 7, 10, 5, 0), utc(2024, 7, 10, 4, 45)},
        {"nzx Monday after DST ends", StockExchange::nzx, utc(2024, 4, 7, 22, 0),
         utc(2024, 4, 5, 3, 45)},
        {"nzx Monday close after DST ends", StockExchange::nzx, utc(2024, 4, 8, 5, 0),
         utc(2024, 4, 8, 4, 45)},
        // Mexico City in July 2023: 15:00 CST = 21:00 UTC.
        {"mexico July", StockExchange::mexico, utc(2023, 7, 5, 22, 0), utc(2023, 7, 5, 21, 0)},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.exchange.mostRecentClose(c.before), c.close);
    }
}

TEST(StockExchange, InstantsOutsideTheCalendarAreNeverOpenAndHaveNoClose) {
    const StockExchange us = StockExchange::us;
    for (const double seconds : {1e300, -1e300, std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_FALSE(us.isOpen(Instant{seconds}));
        EXPECT_EQ(us.mostRecentClose(Instant{seconds}), std::nullopt);
    }
    const MarketHours unknown("Mars/Olympus_Mons", 0, 60);
    EXPECT_EQ(unknown.timeZone(), nullptr);
    EXPECT_FALSE(unknown.isOpen(utc(2024, 1, 8, 0, 30)));
    EXPECT_EQ(unknown.mostRecentClose(utc(2024, 1, 8)), std::nullopt);
}

TEST(Crypto, KnowsTwentyThreeTickersInAnyCaseWithoutTrimming) {
    EXPECT_EQ(Crypto::knownTickers().size(), 23u);
    EXPECT_TRUE(Crypto::isValid("matic"));
    EXPECT_TRUE(Crypto::isValid("BTC"));
    EXPECT_FALSE(Crypto::isValid("BTC-USD"));
    EXPECT_FALSE(Crypto::isValid(" BTC"));
    EXPECT_FALSE(Crypto::isValid(""));
}

TEST(StockInfo, NormalizeSymbolTrimsSpacesAndTabsAndUpperCases) {
    EXPECT_EQ(StockInfo::normalizeSymbol("  vod.l\t"), "VOD.L");
    EXPECT_EQ(StockInfo::normalizeSymbol("\xC2\xA0sap\xE2\x80\x83"), "SAP"); // no-break, em space
    EXPECT_EQ(StockInfo::normalizeSymbol("a b"), "A B");
    EXPECT_EQ(StockInfo::normalizeSymbol("\nabc"), "\nABC"); // line breaks are not trimmed
    EXPECT_EQ(StockInfo::normalizeSymbol("stra\xC3\x9F"
                                         "e"),
              "STRASSE");
    EXPECT_EQ(StockInfo::normalizeSymbol(" \t "), "");
}

} // namespace
} // namespace tallyfern
