#include "Tallyfern/components/logic/GainLossText.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Quotes/FetchedQuote.h"

#include <charconv>

namespace tallyfern {

GainLossText GainLossText::fromQuote(const FetchedQuote& quote, bool amountFractions) {
    GainLossText text;
    if (quote.currencyCode)
        text.currency = currencyFromCode(*quote.currencyCode);
    text.amount = quote.change;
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
    const std::string number =
        currency ? formatter.format(*currency, magnitude, amountFractions) : magnitude.toString();
    return signText() + number;
}

std::optional<std::string> GainLossText::percentText() const {
    if (!percent)
        return std::nullopt;
    return signText() + fixedTwoDecimals(percent->abs().toDouble()) + "%";
}

std::string GainLossText::summaryText(const CurrencyFormatter& formatter) const {
    std::string text = amountText(formatter);
    if (const auto shown = percentText())
        text += " (" + *shown + ")";
    return text;
}

GainLossTone GainLossText::tone() const {
    switch (amount.sign()) {
    case 1:
        return GainLossTone::gain;
    case -1:
        return GainLossTone::loss;
    default:
        return GainLossTone::neutral;
    }
}

std::string fixedTwoDecimals(double value) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    if (result.ec != std::errc())
        return "0.00";
    return std::string(buffer, result.ptr);
}

} // namespace tallyfern
