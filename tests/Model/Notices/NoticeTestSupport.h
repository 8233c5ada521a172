#pragma once

// Small builders shared by the notice tests: items, payments and rules with only the fields the
// notices read.

#include "Model/Notices/NoticeRule.h"
#include "Model/Records/Payment.h"
#include "Model/Records/Item.h"
#include "Model/Scheduling/Schedule.h"

#include <optional>
#include <string>
#include <vector>

namespace tallyfern::notices_test {

inline Decimal dec(const char* text) {
    return Decimal::precise(text);
}

inline Payment::Occurs rrule(const char* text) {
    return Payment::Occurs::custom(*Schedule::fromRRule(text));
}

inline Payment payment(std::string id, Payment::Occurs occurs, const char* amount,
                       std::optional<Day> begin = std::nullopt,
                       std::optional<Day> end = std::nullopt,
                       Payment::Basis basis = Payment::Basis::fixed,
                       PaymentPurpose purpose = PaymentPurpose::general) {
    return Payment(std::move(id), purpose, begin, end, std::move(occurs), std::nullopt, basis,
                   dec(amount), std::nullopt);
}

inline Payment dividend(std::string id, Payment::Occurs occurs, Payment::Basis basis,
                        const char* amount, std::optional<Day> begin = std::nullopt,
                        std::optional<Day> end = std::nullopt) {
    return payment(std::move(id), std::move(occurs), amount, begin, end, basis,
                   PaymentPurpose::regularDividend);
}

inline Item item(ItemSubtype subtype, std::vector<Payment> payments = {},
                 std::optional<std::string> linkedItemId = std::nullopt) {
    Item result;
    result.itemId = "item-of-the-item";
    result.name = "Item";
    result.subtype = subtype;
    result.payments = std::move(payments);
    result.currency = Currency::EUR;
    result.linkedItemId = std::move(linkedItemId);
    return result;
}

inline Item withBalance(Item base, Day lastEntry, const char* balance) {
    ShareSummary summary;
    summary.begin = Day(2020, 1, 1);
    summary.end = lastEntry;
    summary.count = dec(balance);
    summary.cost = dec(balance);
    base.summary = summary;
    base.shareHistory = ShareHistory::simple; // balances the user records by hand
    return base;
}

// The rule's item id deliberately differs from the item's: notices copy it from the rule.
inline NoticeRule noticeRule(NoticeType type,
                             std::optional<std::int64_t> daysBefore = std::nullopt) {
    return NoticeRule("rule-R", "item-of-the-rule", type, true, daysBefore);
}

} // namespace tallyfern::notices_test
