/*
 * Checks the expense log card for the current month, its reduced form for a past day, and the rule
 * on who may log. expenseLogCard takes entries and recurring payments and yields a month name, a
 * total and an optional footnote, whose text depends on which of these inputs exist.
 * expenseLogHistory reads payments alone, and canLogExpense decides the kind of flag that the card
 * receives as canLog.
 */
#include "Tallyfern/widgets/logic/ExpenseLogFigures.h"

#include "WidgetFixtures.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using namespace widget_fixtures;

// Only a units payment carries a unit count, here 2; a fixed one leaves it empty. The id is built
// from the amount, so payments in one list need different amounts to stay distinct.
Payment payment(PaymentOccurs occurs, PaymentBasis basis, const char* amount) {
    return Payment("p-" + std::string(amount), PaymentPurpose::general, std::nullopt, std::nullopt,
                   occurs, std::nullopt, basis, dec(amount),
                   basis == PaymentBasis::units ? std::optional<double>(2) : std::nullopt);
}

// The id joins day and amount, which keeps two entries of the same day apart as long as their
// amounts differ.
Share entry(const char* amount, Day day) {
    return Share("s-" + day.description() + amount, dec(amount), Decimal(1), dec(amount), day);
}

TEST(ExpenseLogCard, Footnotes) {
    const Day lastMonth(2026, 2, 10);
    struct Case {
        const char* name;
        std::vector<Share> entries;
        std::vector<Payment> payments;
        bool canLog;
        std::optional<std::string> footnote;
    };
    // The prompt to log appears only if logging is allowed; otherwise an empty card has no
    // footnote. A units payment is passed over even when it comes first, so 90 is shown and not 7.
    // The count of 3 includes the entry on the first day of the month, and a single 120 in
    // February averages to 120 over that one month.
    const Case cases[] = {
        {"nothing yet, unlocked", {}, {}, true, "Tap to log"},
        {"nothing yet, locked", {}, {}, false, std::nullopt},
        {"a monthly recurring amount",
         {},
         {payment(PaymentOccurs::monthlyLastWeekday(), PaymentBasis::fixed, "450")},
         true,
         "Recurring: $450/mo"},
        {"a quarterly amount is labelled per quarter",
         {},
         {payment(PaymentOccurs::quarterlyMidMonth(), PaymentBasis::fixed, "450")},
         true,
         "Recurring: $450/qtr"},
        {"the first fixed-basis payment counts",
         {},
         {payment(PaymentOccurs::monthlyLastWeekday(), PaymentBasis::units, "7"),
          payment(PaymentOccurs::monthlyLastWeekday(), PaymentBasis::fixed, "90")},
         true,
         "Recurring: $90/mo"},
        {"entries this month only",
         {entry("4.5", kToday), entry("10", kToday), entry("3", Day(2026, 3, 1))},
         {},
         true,
         "3 this month"},
        {"entries last month average over that month",
         {entry("120", lastMonth)},
         {},
         true,
         "Avg $120/mo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto card = expenseLogCard(c.entries, c.payments, c.canLog, Currency::USD, kToday,
                                         formatter());
        EXPECT_EQ(card.footnote, c.footnote);
        EXPECT_EQ(card.monthName, "March");
    }
    const auto total = expenseLogCard({entry("4.5", kToday), entry("10", kToday)}, {}, true,
                                      Currency::EUR, kToday, formatter());
    // The sum is 14.5, and the whole-unit text shows 14, so the half is not rounded up.
    EXPECT_EQ(total.totalText, "\u20AC14");
    // The month is named in the locale of the amounts.
    const auto german = expenseLogCard({entry("4.5", kToday), entry("10", kToday)}, {}, true,
                                       Currency::EUR, kToday, CurrencyFormatter::shared("de_DE"));
    EXPECT_EQ(german.totalText, "14\u00a0\u20AC");
    EXPECT_EQ(german.monthName, "März");
}

TEST(ExpenseLogCard, PastDayShowsTheRecurringAmountOnly) {
    // Without a recurring payment there is nothing to show for a past day, so the result is empty
    // rather than a zero amount.
    EXPECT_EQ(expenseLogHistory({}, Currency::USD, formatter()), std::nullopt);
    const auto history = expenseLogHistory(
        {payment(PaymentOccurs::monthlyLastWeekday(), PaymentBasis::fixed, "450")}, Currency::USD,
        formatter());
    ASSERT_TRUE(history);
    EXPECT_EQ(history->amountText, "$450");
    EXPECT_EQ(history->caption, "Recurring /mo");
}

TEST(ExpenseLogCard, WhoMayLog) {
    struct Case {
        std::optional<EditRule> rule;
        bool unlocked;
        bool canLog;
    };
    // Of the rules tried, only readOnly blocks logging, and unlocking lifts it. A missing rule
    // permits logging even while locked.
    const Case cases[] = {{std::nullopt, false, true},
                          {EditRule::increaseOnly, false, true},
                          {EditRule::readOnly, false, false},
                          {EditRule::readOnly, true, true}};
    for (const auto& c : cases)
        EXPECT_EQ(canLogExpense(c.rule, c.unlocked), c.canLog);
}

} // namespace
} // namespace tallyfern
