#include "Model/Payments/MonthQuarterYear.h"

#include "Model/Payments/PaymentDayCache.h"
#include "Platform/Clock.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"
#include "Platform/Hashing.h"

#include <algorithm>
#include <cmath>
#include <ostream>

namespace tallyfern {

namespace {

using Column = MonthQuarterYear::Column;
using Kind = PaymentOccurs::Kind;

bool isMonthlyNamedRule(const PaymentOccurs& occurs) {
    return occurs.kind() == Kind::monthlyLastWeekday ||
           occurs.kind() == Kind::monthlyFirstWeekday || occurs.kind() == Kind::monthlyMidMonth;
}

Decimal unitsDecimal(const std::optional<double>& units) {
    if (!units || !std::isfinite(*units)) {
        return Decimal(0);
    }
    return Decimal::fromDouble(*units);
}

// The yearly amount of an open-ended regular rule with f occurrences a year.
std::optional<Decimal> yearlyAmount(const Payment& payment, const Decimal& f,
                                    const std::optional<Decimal>& shares) {
    const Decimal& amount = payment.amount();
    switch (payment.basis()) {
    case PaymentBasis::shares:
        return shares ? std::optional((amount * f) * *shares) : std::nullopt;
    case PaymentBasis::fixed:
        return amount * f;
    case PaymentBasis::units:
        return (amount * unitsDecimal(payment.units())) * f;
    case PaymentBasis::yearlyFixed:
        return amount;
    case PaymentBasis::yearlyShares:
        return shares ? std::optional(amount * *shares) : std::nullopt;
    case PaymentBasis::period:
        break;
    }
    return std::nullopt;
}

} // namespace

MonthQuarterYear MonthQuarterYear::zero(Currency currency) {
    return MonthQuarterYear(currency, Decimal(0), Decimal(0), Decimal(0));
}

MonthQuarterYear MonthQuarterYear::monthly(Currency currency, const Decimal& amount) {
    if (amount.isZero()) {
        return zero(currency);
    }
    return MonthQuarterYear(currency, amount, amount * Decimal(3), amount * Decimal(12));
}

MonthQuarterYear MonthQuarterYear::yearly(Currency currency, const Decimal& amount) {
    if (amount.isZero()) {
        return zero(currency);
    }
    return MonthQuarterYear(currency, amount / Decimal(12), amount / Decimal(4), amount);
}

const Decimal& MonthQuarterYear::column(Column column) const {
    switch (column) {
    case Column::monthly:
        return m_monthly;
    case Column::quarterly:
        return m_quarterly;
    case Column::yearly:
        return m_yearly;
    }
    return m_monthly;
}

std::optional<MonthQuarterYear>
MonthQuarterYear::fromPayment(const Payment& payment, Currency currency,
                              const std::optional<Decimal>& shares) {
    if (payment.end()) {
        return std::nullopt;
    }
    if (payment.basis() == PaymentBasis::fixed && isMonthlyNamedRule(payment.occurs())) {
        return monthly(currency, payment.amount());
    }
    const Schedule& schedule = payment.occurs().schedule();
    if (schedule.end || !schedule.isReliablyCountable() ||
        payment.basis() == PaymentBasis::period) {
        return std::nullopt;
    }
    if (payment.occurs().isOnceSchedule()) {
        return zero(currency);
    }
    const auto y = yearlyAmount(payment, schedule.occurrencesPerYear(), shares);
    if (!y || y->isNaN()) {
        return std::nullopt;
    }
    return yearly(currency, *y);
}

std::optional<MonthQuarterYear> MonthQuarterYear::fromPayments(const std::vector<Payment>& payments,
                                                               Currency currency,
                                                               const std::optional<Decimal>& shares,
                                                               const Day& today) {
    if (payments.empty()) {
        return zero(currency);
    }
    const Payment* only = nullptr;
    for (const Payment& payment : payments) {
        if (payment.isActive(today)) {
            if (only != nullptr) {
                return std::nullopt;
            }
            only = &payment;
        }
    }
    if (only == nullptr) {
        return std::nullopt;
    }
    return fromPayment(*only, currency, shares);
}

Days MonthQuarterYear::twelveMonthWindow(const Day& today) {
    const Day first = today.monthBegin();
    // Day arithmetic saturates at the calendar's ends, where "a year later" may not move at all.
    return Days(first, std::max(first, first.adding(1, 0, 0, 0).previous()));
}

MonthQuarterYear MonthQuarterYear::twelveMonthTotal(Currency currency, const SharesOnDay& shares,
                                                    const std::vector<Payment>& payments,
                                                    const Day& today) {
    const Days range = twelveMonthWindow(today);
    PaymentDayCache cache(range);
    PaymentCachedResults::days(payments, range, cache);
    const FixedSharesOnDay todaysShares(shares.shareCount(today));
    Decimal total;
    for (const Payment& payment : payments) {
        auto results = PaymentCachedResults::makeIterator(payment, range, todaysShares, cache);
        while (const auto result = results.next()) {
            total += result->amount;
        }
    }
    if (total.isZero() || total.isNaN()) {
        return zero(currency);
    }
    return yearly(currency, total);
}

std::size_t MonthQuarterYear::hash() const {
    std::size_t seed = std::hash<std::string_view>{}(code(m_currency));
    hashCombine(seed, m_monthly.hash());
    hashCombine(seed, m_quarterly.hash());
    hashCombine(seed, m_yearly.hash());
    return seed;
}

MonthQuarterYear monthQuarterYear(const std::vector<Payment>& payments, Currency currency,
                                  const SharesOnDay& shares, const Day& today) {
    if (auto value =
            MonthQuarterYear::fromPayments(payments, currency, shares.shareCount(today), today)) {
        return *value;
    }
    return MonthQuarterYear::twelveMonthTotal(currency, shares, payments, today);
}

MonthQuarterYear monthQuarterYear(const std::vector<Payment>& payments, Currency currency,
                                  const SharesOnDay& shares, const Clock& clock) {
    return monthQuarterYear(payments, currency, shares, Day::today(clock));
}

std::string_view rawValue(Column column) {
    constexpr std::array<std::string_view, 3> kRawValues = {"monthly", "quarterly", "yearly"};
    return kRawValues[static_cast<std::size_t>(column)];
}

std::optional<Column> columnFromRawValue(std::string_view text) {
    for (const Column column : MonthQuarterYear::kAllColumns) {
        if (rawValue(column) == text) {
            return column;
        }
    }
    return std::nullopt;
}

std::string_view label(Column column) {
    constexpr std::array<std::string_view, 3> kLabels = {"Monthly", "Quarterly", "Yearly"};
    return kLabels[static_cast<std::size_t>(column)];
}

std::string_view code(Column column) {
    constexpr std::array<std::string_view, 3> kCodes = {"m", "q", "y"};
    return kCodes[static_cast<std::size_t>(column)];
}

void Coding<Column>::encode(Column value, Encoder& encoder) {
    encoder.encode(code(value));
}

Column Coding<Column>::decode(const Decoder& decoder) {
    const std::string text = decoder.decodeString();
    for (const Column column : MonthQuarterYear::kAllColumns) {
        if (code(column) == text) {
            return column;
        }
    }
    return Column::monthly;
}

std::ostream& operator<<(std::ostream& out, const MonthQuarterYear& value) {
    return out << "MonthQuarterYear(" << code(value.currency()) << " " << value.monthly() << " / "
               << value.quarterly() << " / " << value.yearly() << ")";
}

} // namespace tallyfern
