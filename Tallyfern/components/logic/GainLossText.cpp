/*
 * Turns changes of money and percentages into signed text, with a tone for gain, loss or neutral.
 * GainLossText takes its sign and tone from the amount alone and writes the percent's magnitude
 * behind that sign. The free functions sign one figure at a time: they choose whether the exact or
 * the shown value decides the sign, and signedFigure joins that sign to a magnitude already
 * written.
 */
#include "Tallyfern/components/logic/GainLossText.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Quotes/FetchedQuote.h"


namespace tallyfern {

GainLossText GainLossText::fromQuote(const FetchedQuote& quote, bool amountFractions) {
    GainLossText text;
    if (quote.currencyCode)
        text.currency = currencyFromCode(*quote.currencyCode);
    text.amount = quote.change;
    // The zero test keeps the division from running on a zero close. A change of 5 on a previous
    // close of 200 gives 5 / 200 * 100 = 2.5.
    text.percent = quote.previousClose.isZero() ? Decimal(0)
                                                : quote.change / quote.previousClose * Decimal(100);
    text.amountFractions = amountFractions;
    return text;
}

std::string GainLossText::signText() const {
    switch (amount.sign()) {
    case 1:
        return "+";
    case -1:
        return kMinusSign;
    default:
        return "";
    }
}

std::string GainLossText::amountText(const CurrencyFormatter& formatter) const {
    const Decimal magnitude = amount.abs();
    // Without a currency the magnitude is written as the decimal stands, and amountFractions has
    // no effect.
    const std::string number =
        currency ? formatter.format(*currency, magnitude, amountFractions) : magnitude.toString();
    return signText() + number;
}

std::optional<std::string> GainLossText::percentText() const {
    if (!percent)
        return std::nullopt;
    // The absolute value keeps a negative percent from bringing a second sign: amount -3 with
    // percent -1.5 reads "-1.50%".
    return signText() + plainPercentText(percent->abs(), 2);
}

std::string GainLossText::summaryText(const CurrencyFormatter& formatter) const {
    std::string text = amountText(formatter);
    if (const auto shown = percentText())
        text += " (" + *shown + ")";
    return text;
}

GainLossTone GainLossText::tone() const {
    return toneOf(amount);
}

std::string fixedDecimalText(const Decimal& value, int places) {
    if (value.isNaN()) {
        return fixedDecimalText(Decimal(0), places);
    }
    std::string text = value.rounded(places, RoundingMode::halfUp).toString();
    const auto point = text.find('.');
    // Rounding has already cut surplus decimals, so only padding is left. With two places, "2.5"
    // has one decimal and gains one zero, while "3" gains the point and two zeros; with no places
    // "3" stays as it is.
    const std::size_t have = point == std::string::npos ? 0 : text.size() - point - 1;
    if (places > 0 && point == std::string::npos) {
        text.push_back('.');
    }
    if (static_cast<std::size_t>(places) > have) {
        text.append(static_cast<std::size_t>(places) - have, '0');
    }
    return text;
}

GainLossTone toneOf(const Decimal& value) {
    switch (value.isNaN() ? 0 : value.sign()) {
    case 1:
        return GainLossTone::gain;
    case -1:
        return GainLossTone::loss;
    default:
        return GainLossTone::neutral;
    }
}

SignedFigure signedFigure(const Decimal& figure, std::string magnitude, SignRule rule) {
    const GainLossTone tone = toneOf(figure);
    switch (tone) {
    case GainLossTone::gain:
        return {"+" + magnitude, tone};
    case GainLossTone::loss:
        return {kMinusSign + magnitude, tone};
    case GainLossTone::neutral:
        break;
    }
    return {(rule == SignRule::always ? "+" : "") + magnitude, tone};
}

SignedFigure signedPercent(const Decimal& percent, int places, SignRule rule) {
    const Decimal value = percent.isNaN() ? Decimal(0) : percent;
    // For -0.004 at two places the shown value is 0: aboveZero signs that and gives a neutral
    // "0.00%", while always signs the exact value and gives "-0.00%" as a loss.
    const Decimal shown = value.rounded(places, RoundingMode::halfUp);
    return signedFigure(rule == SignRule::always ? value : shown,
                        fixedDecimalText(shown.abs(), places) + "%", rule);
}

SignedFigure signedAmount(const CurrencyFormatter& formatter, Currency currency,
                          const Decimal& amount, bool fractions, SignRule rule) {
    const Decimal value = amount.isNaN() ? Decimal(0) : amount;
    // The digits come from the formatter and the aboveZero sign from shownAmount, so both must
    // round alike or a sign could stand before a zero.
    return signedFigure(rule == SignRule::always ? value : shownAmount(currency, value, fractions),
                        formatter.format(currency, value.abs(), fractions), rule);
}

std::string signedPercentText(const Decimal& percent, int places) {
    return signedPercent(percent, places, SignRule::always).text;
}

std::string plainPercentText(const Decimal& percent, int places) {
    return fixedDecimalText(percent, places) + "%";
}

std::string signedAmountText(const CurrencyFormatter& formatter, Currency currency,
                             const Decimal& amount, bool fractions) {
    return signedAmount(formatter, currency, amount, fractions).text;
}

} // namespace tallyfern
