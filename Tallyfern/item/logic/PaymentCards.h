#pragma once

// The figures of the payment cards: the cash-flow section's one card (the item's current
// payment) and the dividend section's cards, with their texts, next occurrence and the pause and
// resume offers. The widgets draw these and call back; nothing here writes.

#include "Model/Records/Currency.h"
#include "Model/Records/ItemSubtype.h"
#include "Model/Records/Payment.h"
#include "Model/Scheduling/Day.h"
#include "Tallyfern/components/logic/DayText.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tallyfern {

class CurrencyFormatter;

[[nodiscard]] std::string cashFlowEmptyText(ItemSubtype subtype);
// "Today", "Tomorrow", "in 5 days".
[[nodiscard]] std::string daysUntilText(const Day& today, const Day& day);
// "Monthly, end of month", "Yearly, Mar 15", "Custom".
[[nodiscard]] std::string occursLabel(const PaymentOccurs& occurs);
// Ending a payment stops it yesterday; one that begins today or later cannot end before it
// begins, so the end is refused with this message.
[[nodiscard]] std::optional<std::string> endRefusal(const Payment& payment, const Day& today);
// The payment with only its amount changed; none when the amount breaks a payment rule.
[[nodiscard]] std::optional<Payment> withAmount(const Payment& payment, const Decimal& amount);

struct NextOccurrence {
    Day day;
    std::string dayText;
    std::string untilText;
    Decimal perShareAmount;
    Decimal totalAmount;
};

struct CashFlowCard {
    bool ended = false;
    std::string amountText;
    bool perYear = false; // "/ year" follows the amount
    std::optional<std::string> perOccurrenceText;
    std::string scheduleText;
    std::optional<NextOccurrence> next;
    std::string nextAmountText;
};

[[nodiscard]] CashFlowCard cashFlowCard(const Payment& payment, Currency currency, const Day& today,
                                        const CurrencyFormatter& formatter);

struct DividendCard {
    bool ended = false;
    std::string kindLabel; // upper-cased by the view
    std::optional<NextOccurrence> next;
    std::string totalText;
    std::optional<std::string> perShareLine; // "$0.24/share × 150"
    std::string ruleText;
};

[[nodiscard]] DividendCard dividendCard(const Payment& payment, const Decimal& shareCount,
                                        Currency currency, const Day& today,
                                        const CurrencyFormatter& formatter);

} // namespace tallyfern
