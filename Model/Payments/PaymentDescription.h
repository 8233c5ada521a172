#pragma once

// The English texts that describe a payment: a short frequency label for tables and pickers, a
// lower-case phrase for the occurrence rule and the same phrase capitalised, the amount of one
// occurrence, a per-occurrence text and a one-line amount phrase ("$50.00 at the end of each
// month"). Nothing here is stored.
//
// Policies:
// - Amounts are written by the injected currency formatter with the currency's usual fraction
//   digits in its locale; an amount it cannot write falls back to the decimal's plain text.
// - The arithmetic shown is the arithmetic of the dated amounts: a units payment shows its unit
//   count in full ("2.5 seats × $10.00 = $25.00"), never cut to whole units while the total is
//   not. A unit count that is absent or not a finite number shows and counts as 0.
// - A custom rule is never described by its content.
// Plain values and pure functions; safe on any thread (the formatter guards its own caches).

#include "Model/Records/Payment.h"
#include "Model/Records/Currency.h"

#include <optional>
#include <string>

namespace tallyfern {

class CurrencyFormatter;

class PaymentDescription {
public:
    PaymentDescription(Decimal amount, PaymentBasis basis, PaymentOccurs occurs, Currency currency,
                       std::optional<double> units, std::optional<std::string> unitsLabel);
    PaymentDescription(const Payment& payment, Currency currency);

    [[nodiscard]] const Decimal& amount() const { return m_amount; }
    [[nodiscard]] PaymentBasis basis() const { return m_basis; }
    [[nodiscard]] const PaymentOccurs& occurs() const { return m_occurs; }
    [[nodiscard]] Currency currency() const { return m_currency; }
    [[nodiscard]] const std::optional<double>& units() const { return m_units; }
    [[nodiscard]] const std::optional<std::string>& unitsLabel() const { return m_unitsLabel; }

    // "Once", "Monthly", "Yearly in Mar", "Custom", …
    [[nodiscard]] std::string frequencyLowResolutionLabel() const;
    // "at the end of each month", "yearly on Mar 15", "on a custom schedule", …
    [[nodiscard]] std::string frequency() const;
    // The phrase with its first letter upper-cased: "At the end of each month".
    [[nodiscard]] std::string frequencyLabel() const;
    // fixed: the amount; units: amount × units (the amount when there are no units); yearly
    // fixed: the amount spread over the rule's occurrences per year; otherwise nothing.
    [[nodiscard]] std::optional<Decimal> perOccurrenceAmount() const;
    // "≈ $300.00 per occurrence", "3 unit × $12.50", or nothing.
    [[nodiscard]] std::optional<std::string> basisDetail(const CurrencyFormatter& formatter) const;
    // "$50.00 at the end of each month", "$1,200.00 per year, paid as $300.00 every 3 months, …".
    [[nodiscard]] std::string summary(const CurrencyFormatter& formatter) const;

    friend bool operator==(const PaymentDescription&, const PaymentDescription&) = default;

private:
    [[nodiscard]] std::string format(const CurrencyFormatter& formatter,
                                     const Decimal& amount) const;
    [[nodiscard]] Decimal unitCount() const;
    [[nodiscard]] std::string unitsPhrase(const CurrencyFormatter& formatter) const;

    Decimal m_amount;
    PaymentBasis m_basis;
    PaymentOccurs m_occurs;
    Currency m_currency;
    std::optional<double> m_units;
    std::optional<std::string> m_unitsLabel;
};

} // namespace tallyfern
