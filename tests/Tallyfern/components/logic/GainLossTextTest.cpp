#include "Tallyfern/components/logic/GainLossText.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Quotes/FetchedQuote.h"

#include <gtest/gtest.h>

#include <ostream>

namespace tallyfern {

// Found by GoogleTest beside SignedFigure, so a failure names the text and the tone.
[[maybe_unused]] static void PrintTo(const SignedFigure& figure, std::ostream* out) {
    *out << '"' << figure.text << "\" tone " << static_cast<int>(figure.tone);
}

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
        {"a tie rounds away from zero on the exact decimal",
         {Currency::USD, d("-0.3"), d("-0.745"), true},
         "-$0.30",
         "-0.75%",
         GainLossTone::loss},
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

// Every signed figure shown on its own has one form: "+" for more, the hyphen-minus for less. A
// screen that signs every figure ("%+.2f%%") signs the value itself, so a fall that rounds away
// reads "-0.00%" in the loss tone; a screen that puts "+" only above zero decides on the figure as
// shown, so the same fall reads a bare "0.00%" in no tone. Neither signs or colours a figure
// against its value.
TEST(GainLossText, SignedFiguresOnTheirOwn) {
    const CurrencyFormatter formatter("en_US");
    constexpr auto gain = GainLossTone::gain, loss = GainLossTone::loss,
                   none = GainLossTone::neutral;
    const struct {
        const char* name;
        const char* value;
        int places;
        const char* percent; // SignRule::always
        GainLossTone percentTone;
        const char* barePercent; // SignRule::aboveZero
        GainLossTone bareTone;
        const char* money; // with cents, "+" only above zero
        GainLossTone moneyTone;
        const char* wholeMoney; // without
    } cases[] = {
        {"gain", "12.75", 2, "+12.75%", gain, "+12.75%", gain, "+$12.75", gain, "+$13"},
        {"loss", "-1462.5", 2, "-1462.50%", loss, "-1462.50%", loss, "-$1,462.50", loss, "-$1,462"},
        {"zero", "0", 2, "+0.00%", none, "0.00%", none, "$0.00", none, "$0"},
        {"a loss too small to show", "-0.004", 2, "-0.00%", loss, "0.00%", none, "$0.00", none,
         "$0"},
        {"a gain too small to show", "0.004", 2, "+0.00%", gain, "0.00%", none, "$0.00", none,
         "$0"},
        {"rounds into view", "-0.006", 2, "-0.01%", loss, "-0.01%", loss, "-$0.01", loss, "$0"},
        {"a tie rounds away from zero", "-4.25", 1, "-4.3%", loss, "-4.3%", loss, "-$4.25", loss,
         "-$4"},
        {"one place, too small to show", "-0.04", 1, "-0.0%", loss, "0.0%", none, "-$0.04", loss,
         "$0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(signedPercentText(d(c.value), c.places), c.percent);
        EXPECT_EQ(signedPercent(d(c.value), c.places, SignRule::always),
                  (SignedFigure{c.percent, c.percentTone}));
        EXPECT_EQ(signedPercent(d(c.value), c.places, SignRule::aboveZero),
                  (SignedFigure{c.barePercent, c.bareTone}));
        EXPECT_EQ(signedAmountText(formatter, Currency::USD, d(c.value)), c.money);
        EXPECT_EQ(signedAmount(formatter, Currency::USD, d(c.value)),
                  (SignedFigure{c.money, c.moneyTone}));
        EXPECT_EQ(signedAmountText(formatter, Currency::USD, d(c.value), false), c.wholeMoney);
        EXPECT_EQ(toneOf(d(c.value)), c.percentTone);
    }
    // Money signed on every figure keeps the sign of a loss too small to show.
    EXPECT_EQ(signedAmount(formatter, Currency::USD, d("-0.004"), true, SignRule::always),
              (SignedFigure{"-$0.00", loss}));
    EXPECT_EQ(signedAmount(formatter, Currency::USD, d("0"), false, SignRule::always),
              (SignedFigure{"+$0", none}));
    EXPECT_EQ(signedPercentText(Decimal::nan()), "+0.00%");
    EXPECT_EQ(fixedDecimalText(d("12.5"), 4), "12.5000");
    EXPECT_EQ(fixedDecimalText(d("7"), 0), "7");
}

} // namespace
} // namespace tallyfern
