/*
 * Turns an expense item's entries and payments into the short texts of its card and of a past day.
 * Both expenseLogCard and expenseLogHistory pick the payment with recurringExpense and label it
 * through perPeriodSuffix, so the two views agree on amount and period. canLogExpense stands apart
 * and decides from the edit rule and the lock alone.
 */
#include "Tallyfern/widgets/logic/ExpenseLogFigures.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Tallyfern/item/logic/ExpenseLogModel.h"

namespace tallyfern {

std::string perPeriodSuffix(const Payment& payment) {
    // The match is exact: a payment made 26 times a year gets no suffix.
    const Decimal perYear = payment.occurs().paymentsPerYear();
    if (perYear == Decimal(52))
        return "/wk";
    if (perYear == Decimal(12))
        return "/mo";
    if (perYear == Decimal(4))
        return "/qtr";
    if (perYear == Decimal(1))
        return "/yr";
    return {};
}

ExpenseLogCard expenseLogCard(const std::vector<Share>& entries,
                              const std::vector<Payment>& payments, bool canLog, Currency currency,
                              const Day& today, const CurrencyFormatter& formatter) {
    const ExpenseLogSummary summary = ExpenseLogSummary::compute(entries, today, 3);
    ExpenseLogCard card;
    card.totalText = formatter.format(currency, summary.monthTotal, false);
    card.monthName = today.monthName(formatter.localeId());
    // The first case that applies wins, so an average shows only without a recurring payment, and
    // the entry count only without an average. With no entries and no right to log, the footnote
    // stays unset.
    if (const auto recurring = recurringExpense(payments)) {
        card.footnote = "Recurring: " + formatter.format(currency, recurring->amount(), false) +
                        perPeriodSuffix(*recurring);
    } else if (summary.monthlyAverage) {
        card.footnote = "Avg " + formatter.format(currency, *summary.monthlyAverage, false) + "/mo";
    } else if (summary.monthEntryCount >= 1) {
        card.footnote = std::to_string(summary.monthEntryCount) + " this month";
    } else if (canLog) {
        card.footnote = "Tap to log";
    }
    return card;
}

std::optional<ExpenseLogHistory> expenseLogHistory(const std::vector<Payment>& payments,
                                                   Currency currency,
                                                   const CurrencyFormatter& formatter) {
    const auto recurring = recurringExpense(payments);
    if (!recurring)
        return std::nullopt;
    const std::string suffix = perPeriodSuffix(*recurring);
    // The check for an empty suffix avoids a trailing space after "Recurring".
    return ExpenseLogHistory{formatter.format(currency, recurring->amount(), false),
                             suffix.empty() ? "Recurring" : "Recurring " + suffix};
}

bool canLogExpense(const std::optional<EditRule>& effectiveRule, bool editorUnlocked) {
    // The test for a missing rule comes first, as the comparison dereferences it.
    if (!effectiveRule || *effectiveRule == EditRule::increaseOnly)
        return true;
    return editorUnlocked;
}

} // namespace tallyfern
