#include "Model/Payments/PaymentDescription.h"

#include "Model/Records/CurrencyFormatter.h"

#include <array>
#include <cmath>

namespace tallyfern {

namespace {

using Kind = PaymentOccurs::Kind;

std::string monthAbbreviation(std::int64_t month) {
    constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (month < 1 || month > 12) {
        return "???";
    }
    return kMonths[static_cast<std::size_t>(month - 1)];
}

const char* namedPhrase(Kind kind) {
    switch (kind) {
    case Kind::once:
        return "once";
    case Kind::daily:
        return "every day";
    case Kind::weekly:
        return "every week";
    case Kind::monthlyLastWeekday:
        return "at the end of each month";
    case Kind::monthlyFirstWeekday:
        return "at the beginning of each month";
    case Kind::monthlyMidMonth:
        return "on the 15th of each month";
    case Kind::quarterlyOnLastWeekday:
        return "every 3 months, at the end of Mar/Jun/Sep/Dec";
    case Kind::quarterlyOnFirstWeekday:
        return "every 3 months, at the beginning of Mar/Jun/Sep/Dec";
    case Kind::quarterlyMidMonth:
        return "every 3 months, around the 15th of Mar/Jun/Sep/Dec";
    case Kind::quarterlyJanOnLastWeekday:
        return "every 3 months, at the end of Jan/Apr/Jul/Oct";
    case Kind::quarterlyJanOnFirstWeekday:
        return "every 3 months, at the beginning of Jan/Apr/Jul/Oct";
    case Kind::quarterlyJanMidMonth:
        return "every 3 months, around the 15th of Jan/Apr/Jul/Oct";
    case Kind::quarterlyFebOnLastWeekday:
        return "every 3 months, at the end of Feb/May/Aug/Nov";
    case Kind::quarterlyFebOnFirstWeekday:
        return "every 3 months, at the beginning of Feb/May/Aug/Nov";
    case Kind::quarterlyFebMidMonth:
        return "every 3 months, around the 15th of Feb/May/Aug/Nov";
    case Kind::yearlyFirstWeekday:
        return "at the beginning of each year";
    case Kind::yearlyLastWeekday:
        return "at the end of each year";
    case Kind::yearlyMidYear:
        return "around mid-year";
    case Kind::yearlyOnDate:
    case Kind::custom:
        break;
    }
    return "on a custom schedule";
}

const char* namedLabel(Kind kind) {
    switch (kind) {
    case Kind::once:
        return "Once";
    case Kind::daily:
        return "Daily";
    case Kind::weekly:
        return "Weekly";
    case Kind::monthlyLastWeekday:
    case Kind::monthlyFirstWeekday:
    case Kind::monthlyMidMonth:
        return "Monthly";
    case Kind::quarterlyOnLastWeekday:
    case Kind::quarterlyOnFirstWeekday:
    case Kind::quarterlyMidMonth:
    case Kind::quarterlyJanOnLastWeekday:
    case Kind::quarterlyJanOnFirstWeekday:
    case Kind::quarterlyJanMidMonth:
    case Kind::quarterlyFebOnLastWeekday:
    case Kind::quarterlyFebOnFirstWeekday:
    case Kind::quarterlyFebMidMonth:
        return "Quarterly";
    case Kind::yearlyFirstWeekday:
    case Kind::yearlyLastWeekday:
    case Kind::yearlyMidYear:
        return "Yearly";
    case Kind::yearlyOnDate:
    case Kind::custom:
        break;
    }
    return "Custom";
}

} // namespace

PaymentDescription::PaymentDescription(Decimal amount, PaymentBasis basis, PaymentOccurs occurs,
                                       Currency currency, std::optional<double> units,
                                       std::optional<std::string> unitsLabel)
    : m_amount(amount), m_basis(basis), m_occurs(std::move(occurs)), m_currency(currency),
      m_units(units), m_unitsLabel(std::move(unitsLabel)) {}

PaymentDescription::PaymentDescription(const Payment& payment, Currency currency)
    : PaymentDescription(payment.amount(), payment.basis(), payment.occurs(), currency,
                         payment.units(), payment.unitsLabel()) {}

std::string PaymentDescription::frequencyLowResolutionLabel() const {
    if (m_occurs.isYearlyOnDate()) {
        return "Yearly in " + monthAbbreviation(*m_occurs.yearlyOnDateMonth());
    }
    return namedLabel(m_occurs.kind());
}

std::string PaymentDescription::frequency() const {
    if (m_occurs.isYearlyOnDate()) {
        return "yearly on " + monthAbbreviation(*m_occurs.yearlyOnDateMonth()) + " " +
               std::to_string(*m_occurs.yearlyOnDateDay());
    }
    return namedPhrase(m_occurs.kind());
}

std::string PaymentDescription::frequencyLabel() const {
    std::string phrase = frequency();
    if (!phrase.empty() && phrase.front() >= 'a' && phrase.front() <= 'z') {
        phrase.front() = static_cast<char>(phrase.front() - 'a' + 'A');
    }
    return phrase;
}

Decimal PaymentDescription::unitCount() const {
    if (!m_units || !std::isfinite(*m_units)) {
        return Decimal(0);
    }
    return Decimal::fromDouble(*m_units);
}

std::optional<Decimal> PaymentDescription::perOccurrenceAmount() const {
    switch (m_basis) {
    case PaymentBasis::fixed:
        return m_amount;
    case PaymentBasis::units:
        if (m_units && *m_units > 0 && std::isfinite(*m_units)) {
            return m_amount * unitCount();
        }
        return m_amount;
    case PaymentBasis::yearlyFixed: {
        const Decimal n = m_occurs.paymentsPerYear();
        if (n > Decimal(0)) {
            return m_amount / n;
        }
        return std::nullopt;
    }
    case PaymentBasis::shares:
    case PaymentBasis::yearlyShares:
    case PaymentBasis::period:
        break;
    }
    return std::nullopt;
}

std::string PaymentDescription::format(const CurrencyFormatter& formatter,
                                       const Decimal& amount) const {
    return formatter.format(m_currency, amount, true);
}

// "2.5 seats × $10.00": the count as its plain decimal text, the label never made plural.
std::string PaymentDescription::unitsPhrase(const CurrencyFormatter& formatter) const {
    return unitCount().toString() + " " + m_unitsLabel.value_or("unit") + " × " +
           format(formatter, m_amount);
}

std::optional<std::string>
PaymentDescription::basisDetail(const CurrencyFormatter& formatter) const {
    switch (m_basis) {
    case PaymentBasis::yearlyFixed: {
        const Decimal n = m_occurs.paymentsPerYear();
        if (n > Decimal(0)) {
            return "≈ " + format(formatter, m_amount / n) + " per occurrence";
        }
        return std::nullopt;
    }
    case PaymentBasis::units:
        return unitsPhrase(formatter);
    case PaymentBasis::shares:
    case PaymentBasis::fixed:
    case PaymentBasis::yearlyShares:
    case PaymentBasis::period:
        break;
    }
    return std::nullopt;
}

std::string PaymentDescription::summary(const CurrencyFormatter& formatter) const {
    const std::string phrase = frequency();
    const std::string amount = format(formatter, m_amount);
    switch (m_basis) {
    case PaymentBasis::shares:
        return amount + "/share " + phrase;
    case PaymentBasis::fixed:
        return amount + " " + phrase;
    case PaymentBasis::units:
        return unitsPhrase(formatter) + " = " + format(formatter, m_amount * unitCount()) + " " +
               phrase;
    case PaymentBasis::yearlyFixed:
        if (const auto each = perOccurrenceAmount()) {
            return amount + " per year, paid as " + format(formatter, *each) + " " + phrase;
        }
        return amount + " per year";
    case PaymentBasis::yearlyShares: {
        const Decimal n = m_occurs.paymentsPerYear();
        if (n > Decimal(0)) {
            return amount + "/share per year, paid as " + format(formatter, m_amount / n) +
                   "/share " + phrase;
        }
        return amount + "/share per year";
    }
    case PaymentBasis::period:
        return amount + " total over the period";
    }
    return amount;
}

} // namespace tallyfern
