#include "Model/Records/MarketPrice.h"
#include "Model/Records/GainLoss.h"

#include "RecordTesting.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using test::dictionary;
using test::text;

Decimal d(const char* literal) {
    return Decimal::precise(literal);
}

TEST(MarketPrice, StoredWithWholeWordKeys) {
    const MarketPrice price{d("187.25"), Currency::EUR};
    EXPECT_EQ(test::keysOf(test::storedForm(price)),
              (std::vector<std::string>{"price", "currency"}));
    EXPECT_EQ(test::roundTrip(price), price);
    EXPECT_EQ(*test::storedForm(price).find("price"), text("187.25"));
    EXPECT_EQ(*test::storedForm(price).find("currency"), text("EUR"));

    const GainLoss gain{Currency::USD, d("-12.5"), d("-0.125")};
    EXPECT_EQ(test::keysOf(test::storedForm(gain)),
              (std::vector<std::string>{"currency", "amount", "ratio"}));
    EXPECT_EQ(test::roundTrip(gain), gain);
}

TEST(MarketPrice, EqualityIsByValueAndCurrency) {
    EXPECT_EQ((MarketPrice{d("10"), Currency::USD}), (MarketPrice{d("10.00"), Currency::USD}));
    EXPECT_NE((MarketPrice{d("10"), Currency::USD}), (MarketPrice{d("10"), Currency::CAD}));
}

TEST(MarketPrice, ReadingFailures) {
    EXPECT_EQ(test::decodingFailureKind<GainLoss>(
                  dictionary({{"currency", text("USD")}, {"amount", text("1")}})),
              DecodingError::Kind::keyNotFound);
    EXPECT_EQ(test::decodingFailure<MarketPrice>(
                  dictionary({{"price", text("1,5")}, {"currency", text("USD")}})),
              "Invalid decimal value (1,5)");
    EXPECT_EQ(test::decodingFailure<MarketPrice>(
                  dictionary({{"price", text("1.5")}, {"currency", text("usd")}})),
              "Unknown Currency raw value: usd");
}

TEST(GainLoss, PercentIsTheRatioTimes100) {
    EXPECT_EQ((GainLoss{Currency::USD, d("0"), d("-0.125")}).percent(), d("-12.5"));
    EXPECT_EQ((GainLoss{Currency::USD, d("0"), d("0")}).percent(), d("0"));
    EXPECT_EQ((GainLoss{Currency::USD, d("0"), d("0.25")}).percent(), d("25"));
}

TEST(GainLoss, OfAHolding) {
    struct Case {
        const char* name;
        const char* count;
        const char* cost;
        const char* marketValue;
        MarketPrice price;
        std::optional<GainLoss> expected;
    };
    const Case cases[] = {
        {"gain in the item's currency",
         "10",
         "500",
         "600",
         {d("60"), Currency::USD},
         GainLoss{Currency::USD, d("100"), d("0.2")}},
        {"loss",
         "4",
         "100",
         "80",
         {d("20"), Currency::USD},
         GainLoss{Currency::USD, d("-20"), d("-0.2")}},
        // The market value falls back to the cost; a ratio of a foreign price against it is no
        // number to show.
        {"price in another currency", "10", "500", "500", {d("60"), Currency::EUR}, std::nullopt},
        {"no units", "0", "500", "500", {d("60"), Currency::USD}, std::nullopt},
        {"negative count", "-2", "500", "500", {d("60"), Currency::USD}, std::nullopt},
        {"free holding", "10", "0", "600", {d("60"), Currency::USD}, std::nullopt},
        {"negative cost", "10", "-5", "600", {d("60"), Currency::USD}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            GainLoss::forHolding(Currency::USD, d(c.count), d(c.cost), d(c.marketValue), c.price),
            c.expected);
    }
}

} // namespace
} // namespace tallyfern
