#pragma once

// The texts and tone of a signed change of money, optionally with the same change in percent:
// "+" for a gain, kMinusSign for a loss, nothing for zero; the percent takes the sign of the
// amount, not its own.

#include "Model/Records/Currency.h"
#include "Platform/Decimal.h"

#include <optional>
#include <string>

namespace tallyfern {

class CurrencyFormatter;
struct FetchedQuote;

enum class GainLossTone { gain, loss, neutral };

struct GainLossText {
    std::optional<Currency> currency; // absent: plain decimal text
    Decimal amount;
    std::optional<Decimal> percent; // 5 means five percent; absent hides the percent
    bool amountFractions = true;

    // The day's change of a quote: its currency when the code is one of ours, its change, and
    // change ÷ previous close × 100 (0 when the previous close is 0).
    [[nodiscard]] static GainLossText fromQuote(const FetchedQuote& quote, bool amountFractions);

    [[nodiscard]] std::string signText() const;
    [[nodiscard]] std::string amountText(const CurrencyFormatter& formatter) const;
    // Sign, magnitude with two decimals, "%".
    [[nodiscard]] std::optional<std::string> percentText() const;
    [[nodiscard]] GainLossTone tone() const;
    // The amount, then the percent in brackets when there is one: "+$300 (+20.00%)". The text
    // of a holding's gain or loss wherever a holding shows one.
    [[nodiscard]] std::string summaryText(const CurrencyFormatter& formatter) const;
};

// The sign of a loss: the hyphen-minus every formatted amount carries ("-$1,462.50"), so one figure
// has one form wherever it shows.
inline constexpr const char* kMinusSign = "-";

// The value rounded to `places` decimals (ties away from zero) and written with exactly that many.
[[nodiscard]] std::string fixedDecimalText(const Decimal& value, int places);

// Signed figures shown on their own: "+" for more, kMinusSign for less. Each screen's text says
// which rule signs its figures, and the caller names it:
// - SignRule::aboveZero ("+" only above zero): sign and tone are decided on the figure as shown,
//   so a change too small to show reads bare ("0.00%", "$0.00") and takes no gain or loss tone;
// - SignRule::always (a sign on every figure, as printf's "%+.2f" writes one): sign and tone are
//   those of the value itself, "+" at zero and above and kMinusSign below, also when it rounds to
//   zero ("-0.00%" in the loss tone for a fall of 0.004 %).
// Either way a figure never takes a sign or a tone against its value.
//
// Every percentage the application writes is rounded by one rule, to `places` decimals with ties
// away from zero, on its exact decimal (never a double, whose 0.745 is a little less), so one
// figure reads alike wherever it shows.
enum class SignRule { aboveZero, always };

struct SignedFigure {
    std::string text;
    GainLossTone tone = GainLossTone::neutral;
    friend bool operator==(const SignedFigure&, const SignedFigure&) = default;
};

// The tone of a value: gain above zero, loss below, neutral at zero (and for NaN).
[[nodiscard]] GainLossTone toneOf(const Decimal& value);

// `magnitude` is the absolute value written; the sign of `figure` alone decides the sign and the
// tone, and at zero `rule` whether it reads "+" (always) or bare (aboveZero).
[[nodiscard]] SignedFigure signedFigure(const Decimal& figure, std::string magnitude,
                                        SignRule rule = SignRule::aboveZero);
// A percent (5 is five percent): "+12.50%", "-3.1%", and at zero "0.00%" or "+0.00%".
[[nodiscard]] SignedFigure signedPercent(const Decimal& percent, int places, SignRule rule);
// An amount of money with or without its fractions: "+$300.00", "-$1,462.50", "$0".
[[nodiscard]] SignedFigure signedAmount(const CurrencyFormatter& formatter, Currency currency,
                                        const Decimal& amount, bool fractions = true,
                                        SignRule rule = SignRule::aboveZero);

// A percent rounded by the one rule, with kMinusSign below zero and no sign otherwise: "0.8%",
// "-12.3%".
[[nodiscard]] std::string plainPercentText(const Decimal& percent, int places);
// The text of signedPercent with SignRule::always: printf's "%+.2f" rule.
[[nodiscard]] std::string signedPercentText(const Decimal& percent, int places = 2);
// The text of signedAmount.
[[nodiscard]] std::string signedAmountText(const CurrencyFormatter& formatter, Currency currency,
                                           const Decimal& amount, bool fractions = true);

} // namespace tallyfern
