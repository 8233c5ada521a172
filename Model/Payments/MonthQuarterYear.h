#pragma once

// An item's recurring amount three ways at once, per month, per quarter and per year, in one
// currency; the user picks which of the three the tables show (`MonthQuarterYear::Column`).
//
// Policies:
// - Every value keeps yearly = 12 × monthly = 4 × quarterly up to the precision of decimal
//   division; nothing is rounded to the currency's digits.
// - The amounts of an item come from its one payment active today when that payment is an
//   open-ended regular rule (`fromPayment`, `fromPayments`), and otherwise from the total of all
//   its payments' dated amounts over the twelve months starting with the current month
//   (`twelveMonthTotal`); `monthQuarterYear` chooses. A one-off payment alone is no recurring
//   amount (its own amounts are zero), but the twelve-month total counts it whole when it falls
//   inside the twelve months: that total is what the payments will really pay. Every view (the
//   pipelines, the snapshot comparison, the store's amounts) uses this one total.
// - Stored payments are not validated again; every shape of payment gives an orderly value or
//   an absent one, never NaN.
// - "Today" comes from the caller (a Clock or a day). Values are plain and safe to share.

#include "Model/Records/Payment.h"
#include "Model/Records/Currency.h"
#include "Model/Scheduling/Days.h"
#include "Platform/Decimal.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace tallyfern {

class Clock;
class SharesOnDay;

class MonthQuarterYear {
public:
    enum class Column : std::uint8_t { monthly, quarterly, yearly };
    static constexpr std::array<Column, 3> kAllColumns = {Column::monthly, Column::quarterly,
                                                          Column::yearly};

    MonthQuarterYear(Currency currency, Decimal monthly, Decimal quarterly, Decimal yearly)
        : m_currency(currency), m_monthly(monthly), m_quarterly(quarterly), m_yearly(yearly) {}

    [[nodiscard]] static MonthQuarterYear zero(Currency currency);
    // From a monthly amount m: m, 3m, 12m (all 0 when m is zero).
    [[nodiscard]] static MonthQuarterYear monthly(Currency currency, const Decimal& amount);
    // From a yearly amount y: y ÷ 12, y ÷ 4, y (all 0 when y is zero).
    [[nodiscard]] static MonthQuarterYear yearly(Currency currency, const Decimal& amount);

    [[nodiscard]] Currency currency() const { return m_currency; }
    [[nodiscard]] const Decimal& monthly() const { return m_monthly; }
    [[nodiscard]] const Decimal& quarterly() const { return m_quarterly; }
    [[nodiscard]] const Decimal& yearly() const { return m_yearly; }
    [[nodiscard]] const Decimal& column(Column column) const;
    [[nodiscard]] bool hasValue() const { return !m_monthly.isZero(); }

    // One open-ended payment with a regular rule, priced with the share count `shares`: nothing
    // for a payment with an end day, a rule with an end or an irregular rule, the period basis,
    // and a share-based basis without a share count; zero for a one-off rule.
    [[nodiscard]] static std::optional<MonthQuarterYear>
    fromPayment(const Payment& payment, Currency currency, const std::optional<Decimal>& shares);
    // An item's payments: zero for none; the one payment active on `today`, by `fromPayment`;
    // nothing when none or several are active.
    [[nodiscard]] static std::optional<MonthQuarterYear>
    fromPayments(const std::vector<Payment>& payments, Currency currency,
                 const std::optional<Decimal>& shares, const Day& today);
    // From the first of the day's month to the day before the same first one year later (the
    // calendar's last day at its far end, where a year later does not exist).
    [[nodiscard]] static Days twelveMonthWindow(const Day& today);
    // The sum of every payment's dated amounts over the twelve-month window of `today`, over a
    // day cache, share-based amounts priced with today's count.
    [[nodiscard]] static MonthQuarterYear twelveMonthTotal(Currency currency,
                                                           const SharesOnDay& shares,
                                                           const std::vector<Payment>& payments,
                                                           const Day& today);

    [[nodiscard]] std::size_t hash() const;
    friend bool operator==(const MonthQuarterYear&, const MonthQuarterYear&) = default;

private:
    Currency m_currency;
    Decimal m_monthly;
    Decimal m_quarterly;
    Decimal m_yearly;
};

// The item's amounts: from its one active payment when that gives a value, else the
// twelve-month total. Never absent.
[[nodiscard]] MonthQuarterYear monthQuarterYear(const std::vector<Payment>& payments,
                                                Currency currency, const SharesOnDay& shares,
                                                const Day& today);
[[nodiscard]] MonthQuarterYear monthQuarterYear(const std::vector<Payment>& payments,
                                                Currency currency, const SharesOnDay& shares,
                                                const Clock& clock);

// The user default's text: "monthly", "quarterly", "yearly".
[[nodiscard]] std::string_view rawValue(MonthQuarterYear::Column column);
// Exactly one of the three raw values; anything else gives nothing.
[[nodiscard]] std::optional<MonthQuarterYear::Column> columnFromRawValue(std::string_view text);
// "Monthly", "Quarterly", "Yearly".
[[nodiscard]] std::string_view label(MonthQuarterYear::Column column);
// The stored code inside other values: "m", "q", "y".
[[nodiscard]] std::string_view code(MonthQuarterYear::Column column);

// Stored as its one-letter code; any other text reads as monthly, never as an error.
template <> struct Coding<MonthQuarterYear::Column> {
    static void encode(MonthQuarterYear::Column value, Encoder& encoder);
    static MonthQuarterYear::Column decode(const Decoder& decoder);
};

std::ostream& operator<<(std::ostream& out, const MonthQuarterYear& value);

} // namespace tallyfern

template <> struct std::hash<tallyfern::MonthQuarterYear> {
    std::size_t operator()(const tallyfern::MonthQuarterYear& value) const noexcept {
        return value.hash();
    }
};
