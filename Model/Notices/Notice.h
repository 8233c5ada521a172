#pragma once

// One computed prompt of one notice rule: a bill or transfer falling due, a dividend that changed,
// a balance that needs updating. Notices are never stored; every evaluation builds them afresh
// from the rules, the items and today.
//
// Identity: the rule id, "_" and the reference day ("R_2026-03-05"). A bill or transfer notice is
// about one payment and appends "_" and that payment's id, so two payments of one item falling
// due on the same day give two notices that the user can tell apart and dismiss one by one.
// Equality covers every field (decimals by value); hashing agrees with it. Notices have no order.
// An unchangeable plain value.

#include "Model/Notices/NoticeType.h"
#include "Model/Notices/ProposedChange.h"
#include "Model/Records/Currency.h"
#include "Model/Scheduling/Day.h"
#include "Platform/Decimal.h"

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

namespace tallyfern {

class Notice {
public:
    Notice(std::string ruleId, std::string itemId, NoticeType type, Day triggerDay,
           Day referenceDay, std::optional<ProposedChange> proposedChange = std::nullopt,
           std::optional<Decimal> billDueAmount = std::nullopt,
           std::optional<Currency> billDueCurrency = std::nullopt,
           std::optional<Decimal> currentBalance = std::nullopt,
           std::optional<Currency> balanceCurrency = std::nullopt,
           std::optional<std::string> paymentId = std::nullopt);

    // The rule that raised the notice, and that rule's item (copied from the rule).
    [[nodiscard]] const std::string& ruleId() const { return m_ruleId; }
    [[nodiscard]] const std::string& itemId() const { return m_itemId; }
    [[nodiscard]] NoticeType type() const { return m_type; }
    // The first day on which the notice is due.
    [[nodiscard]] const Day& triggerDay() const { return m_triggerDay; }
    // What the notice is about: a payment's occurrence, the last recorded balance, or the day a
    // dividend change was evaluated. The caller records it when the user dismisses the notice.
    [[nodiscard]] const Day& referenceDay() const { return m_referenceDay; }
    [[nodiscard]] const std::optional<ProposedChange>& proposedChange() const {
        return m_proposedChange;
    }
    // The amount due as the payment stores it, in the item's currency (bills and transfers).
    [[nodiscard]] const std::optional<Decimal>& billDueAmount() const { return m_billDueAmount; }
    [[nodiscard]] const std::optional<Currency>& billDueCurrency() const {
        return m_billDueCurrency;
    }
    // The item's current balance, in its currency (balance updates).
    [[nodiscard]] const std::optional<Decimal>& currentBalance() const { return m_currentBalance; }
    [[nodiscard]] const std::optional<Currency>& balanceCurrency() const {
        return m_balanceCurrency;
    }
    // The payment a bill or transfer notice is about; absent for the other kinds.
    [[nodiscard]] const std::optional<std::string>& paymentId() const { return m_paymentId; }

    // "<ruleId>_<yyyy-MM-dd>", followed by "_<paymentId>" when the notice is about a payment.
    [[nodiscard]] std::string id() const;

    [[nodiscard]] std::size_t hash() const;
    friend bool operator==(const Notice&, const Notice&) = default;

private:
    std::string m_ruleId;
    std::string m_itemId;
    NoticeType m_type;
    Day m_triggerDay;
    Day m_referenceDay;
    std::optional<ProposedChange> m_proposedChange;
    std::optional<Decimal> m_billDueAmount;
    std::optional<Currency> m_billDueCurrency;
    std::optional<Decimal> m_currentBalance;
    std::optional<Currency> m_balanceCurrency;
    std::optional<std::string> m_paymentId;
};

std::ostream& operator<<(std::ostream& out, const Notice& notice);

} // namespace tallyfern

template <> struct std::hash<tallyfern::Notice> {
    std::size_t operator()(const tallyfern::Notice& value) const noexcept { return value.hash(); }
};
