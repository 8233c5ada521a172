#pragma once

// The figures of the expense log widget: today's month total, month name and footnote (the
// recurring amount, the average of earlier months, the entry count or an invitation to log), the
// past day's recurring amount, and whether the user may log now.
//
// The recurring amount is the item's first general payment with a fixed basis, shown as stored
// and labelled with its own period: "/mo" for a monthly payment, "/qtr" for a quarterly one, and
// so on, never a monthly label on an amount that is not monthly. Amounts are in the item's own
// currency, without fraction digits. Plain values and pure functions.

#include "Model/Records/Currency.h"
#include "Model/Records/EditRule.h"
#include "Model/Records/ExpenseLogSummary.h"
#include "Model/Records/Payment.h"

#include <optional>
#include <string>
#include <vector>

namespace tallyfern {

class CurrencyFormatter;

// "/wk", "/mo", "/qtr" or "/yr" by how often the payment occurs; empty for any other rhythm.
[[nodiscard]] std::string perPeriodSuffix(const Payment& payment);

struct ExpenseLogCard {
    std::string totalText;
    std::string monthName;
    std::optional<std::string> footnote;
};

[[nodiscard]] ExpenseLogCard expenseLogCard(const std::vector<Share>& entries,
                                            const std::vector<Payment>& payments, bool canLog,
                                            Currency currency, const Day& today,
                                            const CurrencyFormatter& formatter);

struct ExpenseLogHistory {
    std::string amountText;
    std::string caption; // "Recurring /mo"
};
// None when the day's snapshot holds no recurring payment.
[[nodiscard]] std::optional<ExpenseLogHistory>
expenseLogHistory(const std::vector<Payment>& payments, Currency currency,
                  const CurrencyFormatter& formatter);

// No rule or increase-only: yes; read-only: only while the editor is unlocked.
[[nodiscard]] bool canLogExpense(const std::optional<EditRule>& effectiveRule, bool editorUnlocked);

} // namespace tallyfern
