// The twelve-month totals of payments, and the amounts of an item row as of its own day.

#include "Model/Pipelines/TwelveMonthTotals.h"

#include "Model/Pipelines/ItemPipelineRows.h"
#include "Model/Pipelines/PipelineTestSupport.h"
#include "Platform/Clock.h"
#include "Platform/Coding/Decoder.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using test::dec;
using test::kMonthlyOn15th;
using test::payment;
using Basis = Payment::Basis;

const Day kReference(2026, 12, 12);

MonthQuarterYear totals(const std::vector<Payment>& payments, Decimal shares = Decimal(0),
                        Day reference = kReference) {
    return forNextTwelveMonths(payments, shares, Currency::USD, reference);
}

TEST(TwelveMonthTotals, TheWindowIsTwelveWholeMonthsFromTheFirstOfTheMonth) {
    struct Case {
        Day reference;
        Day begin;
        Day end;
    };
    const Case cases[] = {
        {Day(2026, 12, 12), Day(2026, 12, 1), Day(2027, 11, 30)},
        {Day(2026, 2, 14), Day(2026, 2, 1), Day(2027, 1, 31)},
        {Day(2025, 1, 31), Day(2025, 1, 1), Day(2025, 12, 31)},
        {Day(2024, 2, 29), Day(2024, 2, 1), Day(2025, 1, 31)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reference);
        const Days window = MonthQuarterYear::twelveMonthWindow(c.reference);
        EXPECT_EQ(window.begin(), c.begin);
        EXPECT_EQ(window.end(), c.end);
    }
}

TEST(TwelveMonthTotals, CountTheOccurrencesThatFallInTheWindow) {
    const Day nextMonth(2027, 1, 5);
    struct Case {
        const char* name;
        std::vector<Payment> payments;
        Decimal shares;
        Decimal yearly;
    };
    const Case cases[] = {
        {"no payments", {}, Decimal(0), Decimal(0)},
        {"monthly fixed 100",
         {payment(kMonthlyOn15th, Basis::fixed, Decimal(100))},
         Decimal(0),
         Decimal(1200)},
        {"a one-off next month counts whole",
         {payment("o", Basis::fixed, Decimal(1200), nextMonth)},
         Decimal(0),
         Decimal(1200)},
        {"a one-off fifteen months away does not",
         {payment("o", Basis::fixed, Decimal(1200), Day(2028, 3, 5))},
         Decimal(0),
         Decimal(0)},
        {"an end three months in stops there (inclusive)",
         {payment(kMonthlyOn15th, Basis::fixed, Decimal(100), std::nullopt, Day(2027, 2, 15))},
         Decimal(0),
         Decimal(300)},
        {"earlier this month still counts",
         {payment(kMonthlyOn15th, Basis::fixed, Decimal(100), Day(2026, 12, 1), Day(2026, 12, 31))},
         Decimal(0),
         Decimal(100)},
        {"per-share amounts without shares",
         {payment(kMonthlyOn15th, Basis::shares, dec("0.25"))},
         Decimal(0),
         Decimal(0)},
        {"per-share amounts with ten shares",
         {payment(kMonthlyOn15th, Basis::shares, dec("0.25"))},
         Decimal(10),
         Decimal(30)},
        {"several payments add up",
         {payment(kMonthlyOn15th, Basis::fixed, Decimal(100)),
          payment("o", Basis::fixed, Decimal(50), nextMonth)},
         Decimal(0),
         Decimal(1250)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MonthQuarterYear result = totals(c.payments, c.shares);
        EXPECT_EQ(result.currency(), Currency::USD);
        EXPECT_EQ(result.yearly(), c.yearly);
        EXPECT_EQ(result.quarterly(), c.yearly / Decimal(4));
        EXPECT_EQ(result.monthly(), c.yearly / Decimal(12));
    }
}

TEST(TwelveMonthTotals, TheClockFormUsesTodayInTheUsersZone) {
    const FakeClock clock(kReference.date());
    const std::vector<Payment> payments{
        payment("o", Payment::Basis::fixed, Decimal(700), Day(2027, 11, 30))};
    EXPECT_EQ(forNextTwelveMonths(payments, Decimal(0), Currency::EUR, clock),
              MonthQuarterYear::yearly(Currency::EUR, Decimal(700)));
    const FakeClock nextMonth(Day(2027, 1, 1).date());
    EXPECT_EQ(forNextTwelveMonths(payments, Decimal(0), Currency::EUR, nextMonth).yearly(),
              Decimal(700));
    const FakeClock muchLater(Day(2027, 12, 1).date());
    EXPECT_EQ(forNextTwelveMonths(payments, Decimal(0), Currency::EUR, muchLater),
              MonthQuarterYear::zero(Currency::EUR));
}

TEST(TwelveMonthTotals, StoredPaymentsThatBreakTheRulesContributeNothing) {
    // A period payment without its days, as a document may hold it.
    Value stored = Value::dictionary();
    stored.set("id", Value::string("bad"));
    stored.set("o", Value::string("d"));
    stored.set("bs", Value::string("p"));
    stored.set("a", Value::string("365"));
    const Payment broken = decodeFromValue<Payment>(stored);
    EXPECT_EQ(totals({broken, payment(kMonthlyOn15th, Basis::fixed, Decimal(10))}).yearly(),
              Decimal(120));
}

TEST(PaymentAmounts, PreferTheOneActivePaymentThenTheTwelveMonths) {
    const Day day(2025, 6, 15);
    // One open-ended payment active on the day: its own yearly figure.
    EXPECT_EQ(paymentAmounts({payment("me", Basis::yearlyFixed, Decimal(1200))}, Decimal(0),
                             Currency::USD, day)
                  .monthly(),
              Decimal(100));
    // Nothing active on the day: zero, even though a payment starts later.
    EXPECT_EQ(paymentAmounts({payment(kMonthlyOn15th, Basis::fixed, Decimal(100), Day(2025, 7, 1))},
                             Decimal(0), Currency::USD, day),
              MonthQuarterYear::zero(Currency::USD));
    // Two active payments: the twelve months of both.
    EXPECT_EQ(paymentAmounts({payment(kMonthlyOn15th, Basis::fixed, Decimal(100)),
                              payment(kMonthlyOn15th, Basis::fixed, Decimal(50))},
                             Decimal(0), Currency::USD, day)
                  .yearly(),
              Decimal(1800));
}

TEST(ItemSnapshotAmounts, AStoredRowKeepsTheAmountsOfItsOwnDay) {
    // An item paid 100 a month through 2020 and 200 a month from 2021 on.
    const std::vector<Payment> payments{
        payment(kMonthlyOn15th, Basis::fixed, Decimal(100), Day(2019, 1, 1), Day(2020, 12, 31),
                "old"),
        payment(kMonthlyOn15th, Basis::fixed, Decimal(200), Day(2021, 1, 1), std::nullopt, "new")};
    test::RowSpec spec;
    spec.subtype = ItemSubtype::salary;
    spec.payments = payments;
    spec.category = PaymentCategory::income;

    // March 2020: only the old payment is active and it ends, so the months from March 2020 to
    // February 2021 are totalled: ten payments of 100 (the new one was not active that day).
    spec.day = Day(2020, 3, 10);
    const ItemSnapshot in2020 = test::makeSnapshot(spec);
    EXPECT_EQ(in2020.monthQuarterYear().yearly(), Decimal(1000));
    EXPECT_EQ(value(ItemPipelineNumericColumn::yearlyPaymentAmount, in2020), Decimal(1000));

    spec.day = Day(2022, 8, 1);
    EXPECT_EQ(test::makeSnapshot(spec).monthQuarterYear().yearly(), Decimal(2400));
    spec.day = Day(2018, 8, 1);
    EXPECT_EQ(test::makeSnapshot(spec).monthQuarterYear(), MonthQuarterYear::zero(Currency::USD));
}

} // namespace
} // namespace tallyfern
