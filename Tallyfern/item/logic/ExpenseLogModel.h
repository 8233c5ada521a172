#pragma once

// The expense log's figures and rules: the entries newest first, this month's total, the average
// of the three months before it, the offer to turn that average into the item's recurring
// monthly expense (or to bring the recurring expense up to date), and the add row's check.
//
// Policies:
// - The offer uses the average rounded to a whole amount, halves away from zero. A negative
//   average (possible only through edited entries) offers nothing: a payment is never negative.
// - The recurring expense is the item's first general payment with the fixed basis, whatever its
//   rule or days.
// Plain values and pure functions.

#include "Model/Records/Payment.h"
#include "Model/Records/Currency.h"
#include "Model/Records/ExpenseLogSummary.h"
#include "Model/Records/Share.h"
#include "Model/Scheduling/Day.h"

#include <optional>
#include <string>
#include <vector>

namespace tallyfern {

class CurrencyFormatter;
struct Item;

enum class RecurringOffer { none, set, update, confirmation };

struct ExpenseLogFigures {
    ExpenseLogSummary summary;
    std::optional<Decimal> roundedAverage;
    std::optional<Payment> recurringPayment;
    RecurringOffer offer = RecurringOffer::none;
    std::string monthTotalText;
    std::optional<std::string> averageText;
    std::string offerText; // the button's or the confirmation line's text
    bool showsEmptyAverageText = false;
};

// Latest day first; entries of one day keep their order.
[[nodiscard]] std::vector<Share> expenseLogOrder(std::vector<Share> entries);
[[nodiscard]] std::optional<Payment> recurringExpense(const std::vector<Payment>& payments);
[[nodiscard]] bool isSignificantDifference(const Decimal& current, const Decimal& average);
[[nodiscard]] ExpenseLogFigures expenseLogFigures(const std::vector<Share>& entries,
                                                  const std::vector<Payment>& payments,
                                                  bool offersButtons, Currency currency,
                                                  const Day& today,
                                                  const CurrencyFormatter& formatter);
[[nodiscard]] bool canAddEntry(const std::string& label, const std::optional<Decimal>& amount);
// A new entry of today: the amount with price 1, the label as its notes.
[[nodiscard]] Share newExpenseEntry(const std::string& label, const Decimal& amount,
                                    const Day& today);
// The recurring monthly expense made from a rounded average.
[[nodiscard]] Payment newMonthlyExpense(std::string paymentId, const Decimal& amount);

} // namespace tallyfern
