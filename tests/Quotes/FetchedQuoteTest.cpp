#include "Quotes/FetchedQuote.h"

#include "Platform/Clock.h"
#include "Platform/Coding/Json.h"

#include "QuotesTestSupport.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

FetchedQuote fullQuote() {
    return FetchedQuote{
        .symbol = "VOD.L",
        .price = Decimal::precise("72.48"),
        .change = Decimal::precise("-0.52"),
        .previousClose = Decimal::precise("73"),
        .dividendRate = Decimal::precise("0.0775"),
        .currencyCode = "GBP",
        .companyName = "Vodafone Group",
        .asOf = Instant{726'000'000.5},
        .fetchedAt = Instant{726'000'123.25},
    };
}

TEST(FetchedQuote, RoundTripsThroughJsonWithTheStoredKeys) {
    const FetchedQuote quote = fullQuote();
    const std::string text = json::encode(quote);
    EXPECT_EQ(text, R"({"asOf":726000000.5,"change":-0.52,"companyName":"Vodafone Group",)"
                    R"("currency":"GBP","dividendRate":0.0775,"fetchedAt":726000123.25,)"
                    R"("previousClose":73,"price":72.48,"symbol":"VOD.L"})");
    EXPECT_EQ(json::decode<FetchedQuote>(text), quote);
}

TEST(FetchedQuote, LeavesAbsentFieldsOutAndReadsNullAsAbsent) {
    FetchedQuote quote = test::quote("AAPL", "189.5", Instant{5});
    quote.currencyCode.reset();
    const std::string text = json::encode(quote);
    EXPECT_EQ(text, R"({"change":0,"fetchedAt":5.0,"previousClose":189.5,"price":189.5,)"
                    R"("symbol":"AAPL"})");
    EXPECT_EQ(json::decode<FetchedQuote>(text), quote);

    const auto withNulls = json::decode<FetchedQuote>(
        R"({"symbol":"AAPL","price":189.5,"change":0,"previousClose":189.5,"fetchedAt":5,)"
        R"("asOf":null,"dividendRate":null,"currency":null,"companyName":null,"extra":[1]})");
    EXPECT_EQ(withNulls, quote);
}

TEST(FetchedQuote, ReadsTheCurrencyOnlyUnderItsStoredKey) {
    const auto decoded = json::decode<FetchedQuote>(
        R"({"symbol":"A","price":1,"change":0,"previousClose":1,"fetchedAt":0,)"
        R"("currencyCode":"USD"})");
    EXPECT_EQ(decoded.currencyCode, std::nullopt);
}

TEST(FetchedQuote, RefusesRecordsWithoutARequiredField) {
    const char* kBroken[] = {
        R"({"price":1,"change":0,"previousClose":1,"fetchedAt":0})",
        R"({"symbol":"A","change":0,"previousClose":1,"fetchedAt":0})",
        R"({"symbol":"A","price":1,"change":0,"previousClose":1})",
        R"({"symbol":"A","price":"abc","change":0,"previousClose":1,"fetchedAt":0})",
        R"({"symbol":7,"price":1,"change":0,"previousClose":1,"fetchedAt":0})",
    };
    for (const char* text : kBroken) {
        SCOPED_TRACE(text);
        EXPECT_THROW((void)json::decode<FetchedQuote>(text), DecodingError);
    }
}

TEST(FetchedQuote, EqualityComparesDecimalsByValueAndInstantsExactly) {
    FetchedQuote a = fullQuote();
    FetchedQuote b = fullQuote();
    b.price = Decimal::precise("72.480");
    EXPECT_EQ(a, b);
    b.fetchedAt = b.fetchedAt.adding(0.001);
    EXPECT_NE(a, b);
    b = fullQuote();
    b.dividendRate.reset();
    EXPECT_NE(a, b);
}

TEST(FetchedQuote, ChangePercentIsZeroWithoutAPreviousClose) {
    FetchedQuote quote = fullQuote();
    quote.change = Decimal::precise("-0.73");
    EXPECT_EQ(quote.changePercent(), Decimal(-1));
    quote.previousClose = Decimal();
    EXPECT_EQ(quote.changePercent(), Decimal());
}

TEST(FetchedQuote, FormatsAsOfInTheUsersZoneAndLocale) {
    FetchedQuote quote = fullQuote();
    quote.asOf = test::utc(2024, 1, 5, 21, 0);
    const FakeClock newYork(Instant{}, -5 * 3600);
    // ICU puts a narrow no-break space before the day period.
    EXPECT_EQ(quote.asOfFormatted("en_US", newYork), "Jan 5, 2024, 4:00\u202FPM");
    const FakeClock tokyo(Instant{}, 9 * 3600);
    EXPECT_EQ(quote.asOfFormatted("en_US", tokyo), "Jan 6, 2024, 6:00\u202FAM");
    quote.asOf.reset();
    EXPECT_EQ(quote.asOfFormatted("en_US", tokyo), std::nullopt);
}

} // namespace
} // namespace tallyfern
