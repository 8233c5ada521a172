#include "Model/Payments/MonthQuarterYear.h"

#include "Model/Payments/PaymentDayCache.h"
#include "Platform/Clock.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"

#include <gtest/gtest.h>

#include <map>

namespace tallyfern {
namespace {

using Basis = Payment::Basis;
using Occurs = Payment::Occurs;
using Column = MonthQuarterYear::Column;

Day day(const char* value) {
    return *Day::parse(value);
}

Decimal dec(const char* value) {
    return Decimal::precise(value);
}

// 2024-03-10 12:00 UTC.
const FakeClock kClock(Instant::fromUnixSeconds(1710072000));
const Day kToday(2024, 3, 10);
const FixedSharesOnDay kFortyShares(Decimal(40));

Payment payment(Occurs occurs, Basis basis, const char* amount,
                std::optional<Day> begin = day("2024-01-01"), std::optional<Day> end = std::nullopt,
                std::optional<double> units = std::nullopt) {
    return Payment("payment-id", PaymentPurpose::general, begin, end, std::move(occurs),
                   std::nullopt, basis, dec(amount), units);
}

MonthQuarterYear usd(const char* monthly, const char* quarterly, const char* yearly) {
    return MonthQuarterYear(Currency::USD, dec(monthly), dec(quarterly), dec(yearly));
}

// Share counts by day, the latest entry on or before the day.
class ShareHistoryTable final : public SharesOnDay {
public:
    explicit ShareHistoryTable(std::map<Day, Decimal> entries) : m_entries(std::move(entries)) {}
    [[nodiscard]] Decimal shareCount(const Day& day) const override {
        auto found = m_entries.upper_bound(day);
        return found == m_entries.begin() ? Decimal(0) : std::prev(found)->second;
    }

private:
    std::map<Day, Decimal> m_entries;
};

TEST(MonthQuarterYearTest, ConstructorsKeepTheThreeFiguresInStep) {
    EXPECT_EQ(MonthQuarterYear::monthly(Currency::USD, Decimal(100)), usd("100", "300", "1200"));
    EXPECT_EQ(MonthQuarterYear::yearly(Currency::USD, Decimal(1200)), usd("100", "300", "1200"));
    EXPECT_EQ(MonthQuarterYear::yearly(Currency::USD, Decimal(40)),
              MonthQuarterYear(Currency::USD, Decimal(40) / Decimal(12), Decimal(10), Decimal(40)));
    EXPECT_EQ(MonthQuarterYear::monthly(Currency::EUR, Decimal(0)),
              MonthQuarterYear::zero(Currency::EUR));
    const auto value = usd("1", "3", "12");
    EXPECT_EQ(value.column(Column::monthly), Decimal(1));
    EXPECT_EQ(value.column(Column::quarterly), Decimal(3));
    EXPECT_EQ(value.column(Column::yearly), Decimal(12));
    EXPECT_TRUE(value.hasValue());
    EXPECT_FALSE(MonthQuarterYear::zero(Currency::USD).hasValue());
    EXPECT_FALSE(usd("0", "3", "12").hasValue());
    EXPECT_EQ(std::hash<MonthQuarterYear>{}(usd("1.0", "3", "12")),
              std::hash<MonthQuarterYear>{}(usd("1", "3.00", "12")));
    EXPECT_NE(MonthQuarterYear::zero(Currency::USD), MonthQuarterYear::zero(Currency::EUR));
}

TEST(MonthQuarterYearTest, OnePaymentActiveToday) {
    const struct {
        const char* name;
        Payment payment;
        std::optional<MonthQuarterYear> expected;
    } cases[] = {
        {"fixed monthly", payment(Occurs::monthlyLastWeekday(), Basis::fixed, "100"),
         usd("100", "300", "1200")},
        {"yearly fixed", payment(Occurs::quarterlyMidMonth(), Basis::yearlyFixed, "1200"),
         usd("100", "300", "1200")},
        {"shares quarterly", payment(Occurs::quarterlyOnLastWeekday(), Basis::shares, "0.25"),
         MonthQuarterYear::yearly(Currency::USD, Decimal(40))},
        {"yearly shares", payment(Occurs::quarterlyOnLastWeekday(), Basis::yearlyShares, "1.5"),
         MonthQuarterYear::yearly(Currency::USD, Decimal(60))},
        {"units", payment(Occurs::weekly(), Basis::units, "2", day("2024-01-01"), std::nullopt, 3),
         MonthQuarterYear::yearly(Currency::USD, dec("312.858"))},
        {"units absent", payment(Occurs::monthlyFirstWeekday(), Basis::units, "12.5"),
         MonthQuarterYear::zero(Currency::USD)},
        {"fixed once", payment(Occurs::once(), Basis::fixed, "500", day("2024-03-01")),
         MonthQuarterYear::zero(Currency::USD)},
        // A one-off payment is no recurring amount, whatever its basis.
        {"yearly fixed once",
         payment(Occurs::once(), Basis::yearlyFixed, "1200", day("2024-03-01")),
         MonthQuarterYear::zero(Currency::USD)},
        {"yearly shares once", payment(Occurs::once(), Basis::yearlyShares, "2", day("2024-03-01")),
         MonthQuarterYear::zero(Currency::USD)},
        {"with an end day",
         payment(Occurs::monthlyLastWeekday(), Basis::fixed, "100", day("2024-01-01"),
                 day("2030-01-01")),
         std::nullopt},
        {"period",
         payment(Occurs::daily(), Basis::period, "700", day("2024-03-01"), day("2024-03-31")),
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MonthQuarterYear::fromPayment(c.payment, Currency::USD, Decimal(40)), c.expected);
        EXPECT_EQ(MonthQuarterYear::fromPayments({c.payment}, Currency::USD, Decimal(40), kToday),
                  c.expected);
    }
    EXPECT_EQ(
        MonthQuarterYear::fromPayment(payment(Occurs::monthlyLastWeekday(), Basis::shares, "1"),
                                      Currency::USD, std::nullopt),
        std::nullopt);
}

TEST(MonthQuarterYearTest, StoredRulesThatCannotBeCountedGiveNothing) {
    const auto stored = [](const char* rule) {
        Value record = Value::dictionary();
        record.set("o", Value::string(rule));
        record.set("bs", Value::string("fx"));
        record.set("a", Value::string("10"));
        return decodeFromValue<Payment>(record);
    };
    EXPECT_EQ(MonthQuarterYear::fromPayment(stored("FREQ=MONTHLY;BYDAY=MO,WE"), Currency::USD,
                                            Decimal(1)),
              std::nullopt);
    EXPECT_EQ(MonthQuarterYear::fromPayment(stored("FREQ=MONTHLY;BYMONTHDAY=1;COUNT=3"),
                                            Currency::USD, Decimal(1)),
              std::nullopt);
    EXPECT_EQ(MonthQuarterYear::fromPayment(stored("FREQ=MONTHLY;BYMONTHDAY=1,15"), Currency::USD,
                                            Decimal(1)),
              MonthQuarterYear::yearly(Currency::USD, Decimal(240)));
    // The twelve-month total still counts what the irregular rule yields.
    const auto total =
        monthQuarterYear({stored("FREQ=MONTHLY;BYDAY=MO,WE")}, Currency::USD, kFortyShares, kClock);
    EXPECT_GT(total.yearly(), Decimal(1000));
}

TEST(MonthQuarterYearTest, ItemAmountsFallBackToTheTwelveMonthTotal) {
    // Today is 2024-03-10: the twelve months run from 2024-03-01 to 2025-02-28.
    const Payment ending = payment(Occurs::monthlyFirstWeekday(), Basis::fixed, "100",
                                   day("2024-01-01"), day("2024-08-31"));
    const Payment monthly = payment(Occurs::monthlyLastWeekday(), Basis::fixed, "10");
    const Payment future =
        payment(Occurs::monthlyLastWeekday(), Basis::fixed, "10", day("2024-12-01"));
    const Payment oneOff = payment(Occurs::once(), Basis::fixed, "5000", day("2024-06-01"));
    const struct {
        const char* name;
        std::vector<Payment> payments;
        MonthQuarterYear expected;
    } cases[] = {
        {"no payments", {}, MonthQuarterYear::zero(Currency::USD)},
        {"one with an end day: its six occurrences",
         {ending},
         MonthQuarterYear::yearly(Currency::USD, Decimal(600))},
        {"two active payments",
         {ending, monthly},
         MonthQuarterYear::yearly(Currency::USD, Decimal(720))},
        {"one active, one starting in December",
         {monthly, future},
         MonthQuarterYear::monthly(Currency::USD, Decimal(10))},
        {"none active yet", {future}, MonthQuarterYear::yearly(Currency::USD, Decimal(30))},
        // What the payments will really pay in the twelve months: a one-off inside them counts
        // whole, as in the pipelines' yearly amounts.
        {"a one-off payment ahead counts whole",
         {oneOff},
         MonthQuarterYear::yearly(Currency::USD, Decimal(5000))},
        {"and beside a recurring one",
         {oneOff, ending},
         MonthQuarterYear::yearly(Currency::USD, Decimal(5600))},
        {"a one-off payment already made does not",
         {payment(Occurs::once(), Basis::fixed, "5000", day("2024-02-29"))},
         MonthQuarterYear::zero(Currency::USD)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(monthQuarterYear(c.payments, Currency::USD, kFortyShares, kClock), c.expected);
    }
    EXPECT_EQ(MonthQuarterYear::fromPayments({ending}, Currency::USD, Decimal(1), kToday),
              std::nullopt);
    EXPECT_EQ(MonthQuarterYear::fromPayments({ending, monthly}, Currency::USD, Decimal(1), kToday),
              std::nullopt);
}

TEST(MonthQuarterYearTest, TwelveMonthTotalPricesSharesWithTodaysCount) {
    // 10 shares until today, 20 from 2024-03-10; payments of 1 per share on the last weekday of
    // each month from March 2024 to February 2025, all priced with today's 20 shares.
    const ShareHistoryTable shares({{day("2020-01-01"), Decimal(10)},
                                    {kToday, Decimal(20)},
                                    {day("2024-12-01"), Decimal(99)}});
    const Payment perShare = payment(Occurs::monthlyLastWeekday(), Basis::shares, "1",
                                     day("2024-01-01"), day("2026-01-01"));
    EXPECT_EQ(MonthQuarterYear::twelveMonthTotal(Currency::USD, shares, {perShare}, kToday),
              MonthQuarterYear::yearly(Currency::USD, Decimal(240)));
    // Rule A also reads today's count: 20 × 1 × 12.
    const Payment open = payment(Occurs::monthlyLastWeekday(), Basis::shares, "1");
    EXPECT_EQ(monthQuarterYear({open}, Currency::USD, shares, kToday),
              MonthQuarterYear::yearly(Currency::USD, Decimal(240)));
}

TEST(MonthQuarterYearTest, ColumnTextsAndStoredCodes) {
    const struct {
        Column column;
        const char* raw;
        const char* label;
        const char* code;
    } cases[] = {{Column::monthly, "monthly", "Monthly", "m"},
                 {Column::quarterly, "quarterly", "Quarterly", "q"},
                 {Column::yearly, "yearly", "Yearly", "y"}};
    for (const auto& c : cases) {
        EXPECT_EQ(rawValue(c.column), c.raw);
        EXPECT_EQ(label(c.column), c.label);
        EXPECT_EQ(code(c.column), c.code);
        EXPECT_EQ(columnFromRawValue(c.raw), c.column);
        EXPECT_EQ(decodeFromValue<Column>(encodeToValue(c.column)), c.column);
        EXPECT_EQ(*encodeToValue(c.column).asString(), c.code);
    }
    EXPECT_EQ(columnFromRawValue("m"), std::nullopt);
    EXPECT_EQ(columnFromRawValue("Monthly"), std::nullopt);
    EXPECT_EQ(decodeFromValue<Column>(Value::string("x")), Column::monthly);
    EXPECT_EQ(decodeFromValue<Column>(Value::string("monthly")), Column::monthly);
    EXPECT_THROW((void)decodeFromValue<Column>(Value::integer(1)), DecodingError);
    EXPECT_EQ(MonthQuarterYear::kAllColumns.size(), 3u);
}

} // namespace
} // namespace tallyfern
