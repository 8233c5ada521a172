/*
 * Works out what an expense log shows and which recurring expense it offers to set or update.
 * expenseLogFigures takes the month's total and average from the summary, finds the recurring
 * payment, and settles on one offer by returning as soon as a case fits. The remaining functions
 * order the entries, check an add row and build the records that follow from the user's choice.
 * All state passes through arguments and results.
 */
#include "Tallyfern/item/logic/ExpenseLogModel.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Model/Records/ShareData.h"

#include <algorithm>
#include <cstdio>

namespace tallyfern {

std::vector<Share> expenseLogOrder(std::vector<Share> entries) {
    // The comparison is turned round to put later days first. Stability matters because equal days
    // compare as equal: entries A and B of the same day stay in the order A, B.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Share& a, const Share& b) { return b.day() < a.day(); });
    return entries;
}

std::optional<Payment> recurringExpense(const std::vector<Payment>& payments) {
    for (const auto& payment : payments) {
        if (payment.purpose() == PaymentPurpose::general && payment.basis() == PaymentBasis::fixed)
            return payment;
    }
    return std::nullopt;
}

bool isSignificantDifference(const Decimal& current, const Decimal& average) {
    // Zero or less cannot serve as the divisor below, so such an amount always counts as
    // different.
    if (!(current > Decimal(0)))
        return true;
    // The limit itself is not significant. Against a current 200, an average of 220 differs by
    // exactly 0.10 and gives false, while 221 differs by 0.105 and gives true.
    return (average - current).abs() / current > Decimal::precise("0.10");
}

ExpenseLogFigures expenseLogFigures(const std::vector<Share>& entries,
                                    const std::vector<Payment>& payments, bool offersButtons,
                                    Currency currency, const Day& today,
                                    const CurrencyFormatter& formatter) {
    ExpenseLogFigures figures;
    figures.summary = ExpenseLogSummary::compute(entries, today, 3);
    figures.recurringPayment = recurringExpense(payments);
    figures.monthTotalText = formatter.format(currency, figures.summary.monthTotal, true);
    const auto perMonth = [&](const Decimal& amount) {
        return formatter.format(currency, amount, false) + "/mo";
    };
    // Reads the recurring payment without a test, so it may be called only where one is known to
    // exist.
    const auto confirm = [&] {
        figures.offer = RecurringOffer::confirmation;
        figures.offerText =
            "Recurring expense set to " + perMonth(figures.recurringPayment->amount());
    };
    // Without an average there is nothing to propose: an existing recurring expense is confirmed,
    // and otherwise the empty text is shown.
    if (!figures.summary.monthlyAverage) {
        if (figures.recurringPayment)
            confirm();
        else
            figures.showsEmptyAverageText = true;
        return figures;
    }
    const Decimal average = *figures.summary.monthlyAverage;
    figures.averageText = formatter.format(currency, average, true);
    // An average of 212.50 becomes 213. The shown average keeps its own precision, while the
    // comparison and the offer both use the whole amount, so the user is offered the very figure
    // that was compared.
    const Decimal rounded = average.rounded(0, RoundingMode::halfUp);
    figures.roundedAverage = rounded;
    if (!figures.recurringPayment) {
        if (offersButtons && !(rounded < Decimal(0))) {
            figures.offer = RecurringOffer::set;
            figures.offerText = "Set as monthly expense · " + perMonth(rounded);
        }
        return figures;
    }
    const Decimal current = figures.recurringPayment->amount();
    // All three conditions are needed. A large difference without buttons, or with a negative
    // average, falls through to the confirmation of the current amount.
    if (isSignificantDifference(current, rounded) && offersButtons && !(rounded < Decimal(0))) {
        figures.offer = RecurringOffer::update;
        figures.offerText = "Update recurring expense? " +
                            formatter.format(currency, current, false) + " → " + perMonth(rounded);
        return figures;
    }
    confirm();
    return figures;
}

bool canAddEntry(const std::string& label, const std::optional<Decimal>& amount) {
    // The amount is tested for presence before it is read. Zero and negative amounts are turned
    // down.
    return !label.empty() && amount && !amount->isNaN() && *amount > Decimal(0);
}

Share newExpenseEntry(const std::string& label, const Decimal& amount, const Day& today) {
    return Share::from(ShareData::fixed(today, amount, label));
}

Payment newMonthlyExpense(std::string paymentId, const Decimal& amount) {
    return Payment(std::move(paymentId), PaymentPurpose::general, std::nullopt, std::nullopt,
                   PaymentOccurs::monthlyMidMonth(), std::nullopt, PaymentBasis::fixed, amount,
                   std::nullopt);
}

} // namespace tallyfern
