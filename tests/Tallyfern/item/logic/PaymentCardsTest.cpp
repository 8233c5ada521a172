/*
 * Checks the figures and texts shown for an item's payments: which payment counts as the current
 * one, the wording of days and rules, the cash flow and dividend cards, and when a payment may be
 * ended. The tests build payments through one helper and pass them to the functions with a fixed
 * today, so results that depend on the date do not change with the day of the run. Card amounts
 * are compared as formatted text, which ties them to the locale of the formatter passed in.
 */
#include "Tallyfern/item/logic/PaymentCards.h"

#include "Tallyfern/components/logic/SubtypeDescriptions.h"

#include "Model/Records/CurrencyFormatter.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

// The literal days in the tests are counted from this one: April 8 is tomorrow, April 6 already
// past. Moving it means working out those expectations again.
const Day kToday(2025, 4, 7); // a Monday
const CurrencyFormatter& usd() {
    return CurrencyFormatter::shared("en_US");
}

// With begin and end left out the payment is open on both sides and counts as active on any day.
// The amount is passed as text, so that a value like 0.96 does not go through a double first.
Payment make(std::string id, PaymentBasis basis, PaymentOccurs occurs, const char* amount,
             std::optional<Day> begin = std::nullopt, std::optional<Day> end = std::nullopt,
             PaymentPurpose purpose = PaymentPurpose::general,
             std::optional<double> units = std::nullopt) {
    return Payment(std::move(id), purpose, begin, end, occurs, std::nullopt, basis,
                   Decimal::precise(amount), units);
}

TEST(PaymentCards, CurrentPaymentPrefersActiveThenLatestEndThenFirst) {
    const auto monthly = PaymentOccurs::monthlyMidMonth();
    struct Case {
        std::vector<Payment> payments;
        std::optional<std::size_t> index;
    };
    // Second row: "a" ended in January, so the first of the two open payments wins, index 1. Third
    // row: all have ended, "b" and "c" share the latest end, March 1, and the earlier in the list
    // wins. Last row: none has begun yet, so the first is taken even though it is not active.
    const std::vector<Case> cases = {
        {{}, std::nullopt},
        {{make("a", PaymentBasis::fixed, monthly, "1", std::nullopt, Day(2025, 1, 1)),
          make("b", PaymentBasis::fixed, monthly, "1"),
          make("c", PaymentBasis::fixed, monthly, "1")},
         1},
        {{make("a", PaymentBasis::fixed, monthly, "1", std::nullopt, Day(2025, 1, 1)),
          make("b", PaymentBasis::fixed, monthly, "1", std::nullopt, Day(2025, 3, 1)),
          make("c", PaymentBasis::fixed, monthly, "1", std::nullopt, Day(2025, 3, 1))},
         1},
        {{make("a", PaymentBasis::fixed, monthly, "1", Day(2026, 1, 1)),
          make("b", PaymentBasis::fixed, monthly, "1", Day(2026, 2, 1))},
         0},
    };
    for (const auto& c : cases) {
        const auto current = SubtypeDescriptions::currentPayment(c.payments, kToday);
        // Stops the test on a mismatch, since the line below reads the expected index and may do
        // so only when there is one.
        ASSERT_EQ(current.has_value(), c.index.has_value());
        if (current) {
            EXPECT_EQ(current->first, *c.index);
        }
    }
}

TEST(PaymentCards, TextsOfDaysRulesAndEmptyStates) {
    EXPECT_EQ(daysUntilText(kToday, kToday), "Today");
    EXPECT_EQ(daysUntilText(kToday, Day(2025, 4, 8)), "Tomorrow");
    EXPECT_EQ(daysUntilText(kToday, Day(2025, 4, 12)), "in 5 days");
    EXPECT_EQ(occursLabel(PaymentOccurs::yearlyOnDate(3, 15)), "Yearly, Mar 15");
    EXPECT_EQ(occursLabel(PaymentOccurs::quarterlyFebMidMonth()),
              "Quarterly (Feb/May/Aug/Nov), mid-month");
    EXPECT_EQ(cashFlowEmptyText(ItemSubtype::salary), "No paycheck set up");
    EXPECT_EQ(cashFlowEmptyText(ItemSubtype::otherIncome), "No income set up");
    EXPECT_EQ(cashFlowEmptyText(ItemSubtype::loan), "No payment set up");
}

TEST(PaymentCards, CashFlowCardFigures) {
    // A yearly amount is spread over the rule's occurrences: 1200 over 12 months gives 100.00
    // each. The headline figure stays the yearly one, with perYear telling the two kinds apart.
    const auto yearly =
        cashFlowCard(make("y", PaymentBasis::yearlyFixed, PaymentOccurs::monthlyMidMonth(), "1200"),
                     Currency::USD, kToday, usd());
    EXPECT_EQ(yearly.amountText, "$1,200.00");
    EXPECT_TRUE(yearly.perYear);
    EXPECT_EQ(yearly.perOccurrenceText, "≈ $100.00 per occurrence");

    const auto salary =
        cashFlowCard(make("s", PaymentBasis::fixed, PaymentOccurs::monthlyMidMonth(), "3000"),
                     Currency::USD, kToday, usd());
    EXPECT_EQ(salary.amountText, "$3,000.00");
    EXPECT_FALSE(salary.ended);
    ASSERT_TRUE(salary.next.has_value());
    // The middle of the month is the 15th here, and from April 7 that is 15 - 7 = 8 days away,
    // which the text below repeats.
    EXPECT_EQ(salary.next->day, Day(2025, 4, 15));
    EXPECT_EQ(salary.next->dayText, "Apr 15, 2025");
    EXPECT_EQ(salary.next->untilText, "in 8 days");
    EXPECT_EQ(salary.nextAmountText, "$3,000.00");
    // The day is written in the locale of the amounts beside it; the rule stays English.
    const auto german =
        cashFlowCard(make("s", PaymentBasis::fixed, PaymentOccurs::monthlyMidMonth(), "3000"),
                     Currency::USD, kToday, CurrencyFormatter::shared("de_DE"));
    EXPECT_EQ(german.nextAmountText, "3.000,00 $");
    ASSERT_TRUE(german.next.has_value());
    EXPECT_EQ(german.next->dayText, "15. Apr. 2025");
    EXPECT_EQ(german.scheduleText, salary.scheduleText);

    // The end lies one day before today, the nearest day that counts as past. An ended payment has
    // no next occurrence to show.
    const auto ended = cashFlowCard(make("e", PaymentBasis::fixed, PaymentOccurs::monthlyMidMonth(),
                                         "10", std::nullopt, Day(2025, 4, 6)),
                                    Currency::USD, kToday, usd());
    EXPECT_TRUE(ended.ended);
    EXPECT_FALSE(ended.next.has_value());
}

TEST(PaymentCards, DividendCardShowsPerShareAndTotal) {
    // The amount is a yearly one per share, paid in quarters: 0.96 / 4 = 0.24 a share, and 0.24 ×
    // 150 = 36.00 in total.
    const Payment dividend =
        make("d", PaymentBasis::yearlyShares, PaymentOccurs::quarterlyOnLastWeekday(), "0.96",
             std::nullopt, std::nullopt, PaymentPurpose::regularDividend);
    const auto held = dividendCard(dividend, Decimal(150), Currency::USD, kToday, usd());
    EXPECT_EQ(held.kindLabel, "Regular Dividend");
    EXPECT_EQ(held.totalText, "$36.00");
    EXPECT_EQ(held.perShareLine, "$0.24/share × 150");
    EXPECT_EQ(held.ruleText, "Quarterly (Mar/Jun/Sep/Dec), end");
    // Without shares the total would be zero, so its place shows the amount for one share, and the
    // line that multiplies is left out.
    const auto none = dividendCard(dividend, Decimal(0), Currency::USD, kToday, usd());
    EXPECT_EQ(none.totalText, "$0.24");
    EXPECT_FALSE(none.perShareLine.has_value());
}

// The limit lies at today itself: a payment that began yesterday, or has no begin day, can be
// ended, while one beginning today or on May 1 gives a refusal.
TEST(PaymentCards, EndingAPaymentThatBeginsTodayOrLaterIsRefused) {
    const auto monthly = PaymentOccurs::monthlyMidMonth();
    EXPECT_FALSE(endRefusal(make("a", PaymentBasis::fixed, monthly, "1"), kToday));
    EXPECT_FALSE(endRefusal(make("a", PaymentBasis::fixed, monthly, "1", Day(2025, 4, 6)), kToday));
    EXPECT_TRUE(endRefusal(make("a", PaymentBasis::fixed, monthly, "1", kToday), kToday));
    EXPECT_TRUE(endRefusal(make("a", PaymentBasis::fixed, monthly, "1", Day(2025, 5, 1)), kToday));
}

} // namespace
} // namespace tallyfern
