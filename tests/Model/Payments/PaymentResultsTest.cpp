#include "Model/Payments/PaymentResults.h"

#include "PaymentTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tallyfern {
namespace {

using test::day;
using test::dec;
using test::StoredPayment;
using test::TableShares;
using Basis = Payment::Basis;
using Occurs = Payment::Occurs;

const FixedSharesOnDay kNoShares(Decimal(0));

std::vector<Day> daysOf(const std::vector<PaymentResult>& results) {
    std::vector<Day> days;
    for (const auto& result : results) {
        days.push_back(result.day);
    }
    return days;
}

std::vector<PaymentResult> expand(const Payment& payment, const char* first, const char* last,
                                  ShareCountSource shares = kNoShares) {
    return payment.range(Days(day(first), day(last)), shares).collect();
}

Payment payment(Occurs occurs, Basis basis, const char* amount, std::optional<Day> begin,
                std::optional<Day> end = std::nullopt, std::optional<Occurs> shares = std::nullopt,
                std::optional<double> units = std::nullopt) {
    return Payment("id", PaymentPurpose::general, begin, end, std::move(occurs), std::move(shares),
                   basis, dec(amount), units);
}

TEST(PaymentResultsTest, OnceRuleGivesItsBeginDayInsideTheRange) {
    const Payment once = payment(Occurs::once(), Basis::fixed, "80", day("2024-05-10"));
    EXPECT_EQ(expand(once, "2024-05-01", "2024-05-31"),
              (std::vector<PaymentResult>{{day("2024-05-10"), Decimal(80)}}));
    EXPECT_TRUE(expand(once, "2024-05-11", "2024-05-31").empty());
    EXPECT_TRUE(expand(once, "2024-04-01", "2024-05-09").empty());
    EXPECT_TRUE(expand(StoredPayment("o", "fx").stored(), "2024-01-01", "2024-12-31").empty());
}

TEST(PaymentResultsTest, RecurringRulesAreAnchoredAtBeginOrTheRangeStart) {
    // No begin: the weekly rule falls on the weekday of the range's first day (a Wednesday).
    const Payment open = Payment::synthetic(Occurs::weekly(), Basis::fixed, Decimal(5));
    EXPECT_EQ(daysOf(expand(open, "2024-05-08", "2024-05-22")),
              (std::vector<Day>{day("2024-05-08"), day("2024-05-15"), day("2024-05-22")}));
    // Begun on a Monday before the range: the first result is the first Monday in the range.
    const Payment mondays = payment(Occurs::weekly(), Basis::fixed, "5", day("2024-04-01"));
    EXPECT_EQ(daysOf(expand(mondays, "2024-05-08", "2024-05-20")),
              (std::vector<Day>{day("2024-05-13"), day("2024-05-20")}));
    // An interval grid counts from begin, not from the range (such a rule can only be read
    // from a document: a weekly rule with weekdays is not regular).
    const Payment fortnightly =
        StoredPayment("FREQ=WEEKLY;INTERVAL=2;BYDAY=MO", "fx", "5").begin("2024-04-01").stored();
    EXPECT_EQ(daysOf(expand(fortnightly, "2024-05-08", "2024-06-10")),
              (std::vector<Day>{day("2024-05-13"), day("2024-05-27"), day("2024-06-10")}));
}

TEST(PaymentResultsTest, EndAndRangeEndsAreInclusive) {
    const Payment monthly = payment(Occurs::monthlyLastWeekday(), Basis::fixed, "10",
                                    day("2024-01-01"), day("2024-04-30"));
    EXPECT_EQ(daysOf(expand(monthly, "2024-01-31", "2024-12-31")),
              (std::vector<Day>{day("2024-01-31"), day("2024-02-29"), day("2024-03-29"),
                                day("2024-04-30")}));
    EXPECT_EQ(daysOf(expand(monthly, "2024-02-01", "2024-03-29")),
              (std::vector<Day>{day("2024-02-29"), day("2024-03-29")}));
    EXPECT_TRUE(expand(monthly, "2024-05-01", "2024-12-31").empty());
    EXPECT_TRUE(expand(monthly, "2023-01-01", "2023-12-31").empty());
}

TEST(PaymentResultsTest, ResultsStrictlyIncreaseOnePerDay) {
    const Payment midMonth =
        payment(Occurs::custom(Schedule::monthlyMidMonth()), Basis::fixed, "1", std::nullopt);
    const auto results = expand(midMonth, "2020-01-01", "2025-12-31");
    ASSERT_EQ(results.size(), 72u);
    for (std::size_t index = 1; index < results.size(); ++index) {
        EXPECT_LT(results[index - 1].day, results[index].day);
    }
}

TEST(PaymentResultsTest, PeriodBasisSpreadsTheAmountOverEveryDay) {
    const Payment rent =
        payment(Occurs::daily(), Basis::period, "700", day("2024-05-01"), day("2024-05-07"));
    const auto whole = expand(rent, "2024-01-01", "2024-12-31");
    ASSERT_EQ(whole.size(), 7u);
    Decimal total;
    for (const auto& result : whole) {
        EXPECT_EQ(result.amount, Decimal(100));
        total += result.amount;
    }
    EXPECT_EQ(total, Decimal(700));
    EXPECT_EQ(daysOf(expand(rent, "2024-05-06", "2024-05-31")),
              (std::vector<Day>{day("2024-05-06"), day("2024-05-07")}));

    const Payment thirds =
        payment(Occurs::daily(), Basis::period, "100", day("2024-05-01"), day("2024-05-03"));
    EXPECT_EQ(expand(thirds, "2024-05-01", "2024-05-01").front().amount, Decimal(100) / Decimal(3));
}

TEST(PaymentResultsTest, AmountOfOneOccurrenceByBasis) {
    const Day jan1 = day("2024-01-01");
    const FixedSharesOnDay tenShares(Decimal(10));
    const struct {
        const char* name;
        Payment payment;
        Decimal expected;
    } cases[] = {
        {"fixed", payment(Occurs::monthlyFirstWeekday(), Basis::fixed, "12.5", jan1), dec("12.5")},
        {"units",
         payment(Occurs::monthlyFirstWeekday(), Basis::units, "12.5", jan1, std::nullopt,
                 std::nullopt, 2.5),
         dec("31.25")},
        {"units absent", payment(Occurs::monthlyFirstWeekday(), Basis::units, "12.5", jan1),
         Decimal(0)},
        {"yearly fixed monthly",
         payment(Occurs::monthlyFirstWeekday(), Basis::yearlyFixed, "1200", jan1), Decimal(100)},
        {"yearly fixed once divides by one",
         payment(Occurs::once(), Basis::yearlyFixed, "1200", jan1), Decimal(1200)},
        {"shares", payment(Occurs::monthlyFirstWeekday(), Basis::shares, "0.25", jan1), dec("2.5")},
        {"yearly shares monthly",
         payment(Occurs::monthlyFirstWeekday(), Basis::yearlyShares, "1", jan1),
         Decimal(10) / Decimal(12)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto results = expand(c.payment, "2024-01-01", "2024-01-31", tenShares);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results.front().amount, c.expected);
    }
}

TEST(PaymentResultsTest, NoAmountIsEverNotANumber) {
    const struct {
        const char* name;
        StoredPayment stored;
        std::size_t count;
        Decimal amount;
    } cases[] = {
        {"custom once rule, yearly fixed",
         StoredPayment("FREQ=NONE", "yr", "1200").begin("2024-03-01"), 1, Decimal(1200)},
        {"custom once rule, yearly shares",
         StoredPayment("FREQ=NONE", "rt", "2").begin("2024-03-01"), 1, Decimal(20)},
        {"units not a number", StoredPayment("me", "un", "3").units(std::nan("")), 12, Decimal(0)},
        {"units infinite",
         StoredPayment("me", "un", "3").units(std::numeric_limits<double>::infinity()), 12,
         Decimal(0)},
        {"period ending before it begins",
         StoredPayment("d", "p", "5").begin("2024-03-02").end("2024-03-01"), 0, Decimal(0)},
        {"period without end", StoredPayment("d", "p", "5").begin("2024-03-02"), 0, Decimal(0)},
        {"amount overflowing the decimal range",
         StoredPayment("me", "un", "9" + std::string(9990, '9')).units(1e300), 0, Decimal(0)},
    };
    const FixedSharesOnDay tenShares(Decimal(10));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto results = expand(c.stored.stored(), "2024-01-01", "2024-12-31", tenShares);
        EXPECT_EQ(results.size(), c.count);
        for (const auto& result : results) {
            EXPECT_FALSE(result.amount.isNaN());
            EXPECT_EQ(result.amount, c.amount);
        }
    }
}

// Payments on the 15th of March, June, September and December; share-count days on the 1st.
TEST(PaymentResultsTest, ShareCountIsReadOnTheLookAheadDay) {
    const Occurs quarterly15 = Occurs::fromCode("FREQ=MONTHLY;BYMONTH=3,6,9,12;BYMONTHDAY=15");
    const Occurs monthly15 = Occurs::fromCode("FREQ=MONTHLY;BYMONTHDAY=15");
    const Occurs quarterly1 = Occurs::fromCode("FREQ=MONTHLY;BYMONTH=3,6,9,12;BYMONTHDAY=1");
    const struct {
        const char* name;
        Occurs occurs;
        std::optional<Occurs> sharesRule;
        const char* last;
        std::vector<const char*> asked;
    } cases[] = {
        {"quarterly payments",
         quarterly15,
         quarterly1,
         "2024-12-31",
         {"2024-03-14", "2024-06-01", "2024-09-01", "2024-12-01"}},
        {"monthly payments",
         monthly15,
         quarterly1,
         "2024-09-30",
         {"2024-03-14", "2024-04-14", "2024-05-14", "2024-06-01", "2024-06-01", "2024-06-01",
          "2024-09-01"}},
        {"no share-count rule reads the payment day",
         quarterly15,
         std::nullopt,
         "2024-12-31",
         {"2024-03-15", "2024-06-15", "2024-09-15", "2024-12-15"}},
        {"a rule that runs out keeps its last day",
         monthly15,
         Occurs::fromCode("FREQ=MONTHLY;BYMONTHDAY=1;COUNT=2"),
         "2024-09-30",
         {"2024-03-14", "2024-04-01", "2024-05-01", "2024-05-01", "2024-05-01", "2024-05-01",
          "2024-05-01"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Payment dividend =
            payment(c.occurs, Basis::shares, "1", day("2024-03-15"), std::nullopt, c.sharesRule);
        TableShares shares({{day("2024-06-01"), Decimal(7)}});
        const auto results = expand(dividend, "2024-01-01", c.last, shares);
        std::vector<Day> expected;
        for (const char* text : c.asked) {
            expected.push_back(day(text));
        }
        EXPECT_EQ(shares.asked(), expected);
        ASSERT_EQ(results.size(), expected.size());
        for (std::size_t index = 0; index < results.size(); ++index) {
            EXPECT_EQ(results[index].amount,
                      expected[index] == day("2024-06-01") ? Decimal(7) : Decimal(0));
        }
    }
}

TEST(PaymentResultsTest, ShareCountOfStoredRulesThatNeverOccur) {
    // A share-count rule that is once (stored, not allowed when built) yields no day: every
    // payment reads the day before it.
    TableShares shares;
    const Payment stored =
        StoredPayment("FREQ=MONTHLY;BYMONTHDAY=15", "sh").begin("2024-01-15").shares("o").stored();
    EXPECT_EQ(expand(stored, "2024-01-01", "2024-03-31", shares).size(), 3u);
    EXPECT_EQ(shares.asked(),
              (std::vector<Day>{day("2024-01-14"), day("2024-02-14"), day("2024-03-14")}));

    // A once rule with basis shares reads the count on its own day.
    TableShares onceShares;
    const Payment once = StoredPayment("o", "sh").begin("2024-02-10").shares("me").stored();
    EXPECT_EQ(expand(once, "2024-01-01", "2024-03-31", onceShares).size(), 1u);
    EXPECT_EQ(onceShares.asked(), (std::vector<Day>{day("2024-02-10")}));
}

TEST(PaymentResultsTest, IteratorStaysDoneAndExposesTheShareDay) {
    const Payment monthly = payment(Occurs::monthlyFirstWeekday(), Basis::fixed, "1",
                                    day("2024-01-01"), std::nullopt, std::nullopt);
    auto iterator =
        monthly.range(Days(day("2024-01-01"), day("2024-01-31")), kNoShares).makeIterator();
    EXPECT_TRUE(iterator.next().has_value());
    EXPECT_FALSE(iterator.next().has_value());
    EXPECT_TRUE(iterator.isDone());
    EXPECT_FALSE(iterator.next().has_value());
    EXPECT_EQ(iterator.sharesDay(day("2024-05-05")), day("2024-05-05")); // no share-count rule

    const Payment early =
        payment(Occurs::monthlyFirstWeekday(), Basis::fixed, "1", day("2025-01-01"));
    EXPECT_TRUE(
        early.range(Days(day("2024-01-01"), day("2024-12-31")), kNoShares).makeIterator().isDone());

    std::vector<Day> walked;
    for (const auto& result :
         monthly.range(Days(day("2024-01-01"), day("2024-03-31")), kNoShares)) {
        walked.push_back(result.day);
    }
    EXPECT_EQ(walked, (std::vector<Day>{day("2024-01-01"), day("2024-02-01"), day("2024-03-01")}));
}

TEST(PaymentResultsTest, NextResult) {
    const Payment monthly =
        payment(Occurs::monthlyLastWeekday(), Basis::yearlyFixed, "1200", day("2024-01-01"));
    EXPECT_EQ(monthly.nextResult(kNoShares, day("2024-03-01")),
              (PaymentResult{day("2024-03-29"), Decimal(100)}));
    const Payment once = payment(Occurs::once(), Basis::fixed, "5", day("2024-03-01"));
    EXPECT_EQ(once.nextResult(kNoShares, day("2024-03-02")), std::nullopt);
    const Payment periodWithoutEnd = StoredPayment("d", "p").begin("2024-01-01").stored();
    EXPECT_EQ(periodWithoutEnd.nextResult(kNoShares, day("2024-03-02")), std::nullopt);
    TableShares shares({{day("2024-03-28"), Decimal(3)}});
    const Payment perShare =
        payment(Occurs::monthlyLastWeekday(), Basis::shares, "2", day("2024-01-01"));
    EXPECT_EQ(perShare.nextResult(shares, day("2024-03-01")),
              (PaymentResult{day("2024-03-29"), Decimal(0)}));
}

TEST(PaymentResultsTest, ResultsHashByDayAndAmountValue) {
    const PaymentResult a{day("2024-01-01"), dec("1.50")};
    const PaymentResult b{day("2024-01-01"), dec("1.5")};
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<PaymentResult>{}(a), std::hash<PaymentResult>{}(b));
    EXPECT_NE(a, (PaymentResult{day("2024-01-02"), dec("1.5")}));
}

} // namespace
} // namespace tallyfern
