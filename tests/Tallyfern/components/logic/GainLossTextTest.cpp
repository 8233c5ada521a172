#include "Tallyfern/components/logic/GainLossText.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Quotes/FetchedQuote.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

Decimal d(const char* text) {
    return Decimal::precise(text);
}

FetchedQuote quote(const char* change, const char* previousClose,
                   std::optional<std::string> currency) {
    return FetchedQuote{
        "XYZ",        d("100"),     d(change), d(previousClose), std::nullopt, std::move(currency),
        std::nullopt, std::nullopt, Instant{0}};
}

TEST(GainLossText, SignsTextsAndTone) {
    const CurrencyFormatter formatter("en_US");
    struct Case {
        const char* name;
        GainLossText text;
        std::string amount;
        std::optional<std::string> percent;
        GainLossTone tone;
    };
    const Case cases[] = {
        {"loss uses the formatter's minus sign on both",
         {Currency::USD, d("-1234.5"), d("-3.2"), true},
         "-$1,234.50",
         "-3.20%",
         GainLossTone::loss},
        {"gain", {Currency::USD, d("10"), d("1.234"), false}, "+$10", "+1.23%", GainLossTone::gain},
        {"zero has no sign even with a percent",
         {Currency::USD, d("0"), d("5"), true},
         "$0.00",
         "5.00%",
         GainLossTone::neutral},
        {"percent follows the amount's sign",
         {std::nullopt, d("2"), d("-4"), true},
         "+2",
         "+4.00%",
         GainLossTone::gain},
        {"no currency is plain decimal",
         {std::nullopt, d("-12.50"), std::nullopt, true},
         "-12.5",
         std::nullopt,
         GainLossTone::loss},
    };
    // A loss reads as the same figure as the formatter's own negative amount.
    EXPECT_EQ(cases[0].text.amountText(formatter),
              formatter.format(Currency::USD, d("-1234.5"), true));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.text.amountText(formatter), c.amount);
        EXPECT_EQ(c.text.percentText(), c.percent);
        EXPECT_EQ(c.text.tone(), c.tone);
    }
}

TEST(GainLossText, FromQuote) {
    const CurrencyFormatter formatter("en_US");
    auto text = GainLossText::fromQuote(quote("-2", "80", "EUR"), true);
    EXPECT_EQ(text.currency, Currency::EUR);
    EXPECT_EQ(text.percentText(), "-2.50%");

    text = GainLossText::fromQuote(quote("1.5", "0", "USD"), true);
    EXPECT_EQ(text.percentText(), "+0.00%") << "previous close 0 gives a zero percent";

    text = GainLossText::fromQuote(quote("1.5", "10", "XXX"), true);
    EXPECT_FALSE(text.currency.has_value());
    EXPECT_EQ(text.amountText(formatter), "+1.5");

    text = GainLossText::fromQuote(quote("1.5", "10", std::nullopt), true);
    EXPECT_FALSE(text.currency.has_value());
}

} // namespace
} // namespace tallyfern
