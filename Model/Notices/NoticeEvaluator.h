#pragma once

// The notice evaluations: for one notice rule, its item and today, which notices are due; for a
// freshly fetched dividend rate, whether it changed; and, for a notice the user approves, the
// change to apply. A namespace of pure functions without instances or state: they never change
// the rule, the item or the scenario (the notices screen applies what they return through the
// store) and may run on any thread.
//
// Policies:
// - Contract with the caller: it passes each rule to the evaluation of its kind, only enabled
//   rules, none while today is before the rule's `snoozedUntil`, none whose item is gone, and
//   balance-update rules only for items whose value is tracked (`Item::isValueTracked`; an
//   untracked item passed anyway gets no notice, as its summary holds no balance). "Today" is
//   the caller's `Day::today(clock)`; nothing here reads a clock.
// - Every evaluation asks each payment once for its next occurrence on or after today (a jump,
//   never a walk from an old begin day), so re-evaluating a thousand rules after an edit is cheap.
// - A rule's `daysBefore` comes from the document: it is clamped to 0 … `kMaxDays`, so a negative
//   or huge stored number neither hides notices for good nor upsets the day arithmetic.
// - Decimals are exact; nothing is rounded.

#include "Model/Notices/Notice.h"
#include "Model/Notices/NoticeRule.h"
#include "Model/Records/Payment.h"
#include "Model/Records/Item.h"
#include "Model/Records/ItemSubtype.h"
#include "Model/Scheduling/Day.h"
#include "Platform/Decimal.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tallyfern {

class NoticeEvaluator {
public:
    NoticeEvaluator() = delete;

    // --- Leads and intervals ---
    static constexpr std::int64_t defaultBillDueLeadDays = 14;
    static constexpr std::int64_t defaultTransferDueLeadDays = 0;
    // The largest lead or interval taken from a rule: a hundred years.
    static constexpr std::int64_t kMaxDays = 36525;
    // Days after the last recorded balance before an update is due: 30, except checking 7,
    // credit card 14, loan and mortgage 90, vehicle 180, property, collectible and other assets
    // 365.
    [[nodiscard]] static std::int64_t defaultBalanceInterval(ItemSubtype subtype);

    // --- Results ---
    struct BillDueResult {
        // At most one per payment, in the order of the item's payments.
        std::vector<Notice> notices;
        friend bool operator==(const BillDueResult&, const BillDueResult&) = default;
    };
    struct TransferDueResult {
        std::vector<Notice> notices;
        friend bool operator==(const TransferDueResult&, const TransferDueResult&) = default;
    };
    struct BalanceUpdateResult {
        std::optional<Notice> notice;
        friend bool operator==(const BalanceUpdateResult&, const BalanceUpdateResult&) = default;
    };
    struct DividendChangeResult {
        // Always the fetched rate passed in; the caller stores it as the rule's
        // `lastSeenDividendValue` when it differs from the stored one.
        std::optional<Decimal> updatedLastSeen;
        // Present only when the rate changed.
        std::optional<Notice> notice;
        friend bool operator==(const DividendChangeResult&, const DividendChangeResult&) = default;
    };

    // What an approval asks the caller to change.
    struct Insert {
        // Add this payment to the notice's item.
        Payment payment;
        friend bool operator==(const Insert&, const Insert&) = default;
    };
    struct Update {
        // Give the item's payment `paymentId` this amount and basis. The pair always makes the
        // payment's yearly rate per share the approved yearly rate.
        std::string paymentId;
        Decimal amount;
        Payment::Basis basis;
        friend bool operator==(const Update&, const Update&) = default;
    };
    struct AdjustBalance {
        // Add `delta` to the current balance of the item `itemId`.
        std::string itemId;
        Decimal delta;
        friend bool operator==(const AdjustBalance&, const AdjustBalance&) = default;
    };
    using ApprovalDelta = std::variant<Insert, Update, AdjustBalance>;

    struct ApprovalResult {
        // Absent when the proposal expired: nothing is to be applied.
        std::optional<ApprovalDelta> applied;

        [[nodiscard]] bool isExpired() const { return !applied.has_value(); }
        [[nodiscard]] static ApprovalResult expired() { return {}; }
        friend bool operator==(const ApprovalResult&, const ApprovalResult&) = default;
    };

    // --- Date-driven evaluations ---
    // A notice per payment whose next occurrence on or after today is at most the lead (the
    // rule's `daysBefore`, else 14) days away and was not dismissed.
    [[nodiscard]] static BillDueResult evaluateBillDue(const NoticeRule& rule, const Item& item,
                                                       const std::vector<Payment>& payments,
                                                       const Day& today);
    // As for bills with a lead of 0 by default; with a linked item each notice proposes to move
    // the payment's amount into it (out of it for a withdrawal).
    [[nodiscard]] static TransferDueResult evaluateTransferDue(const NoticeRule& rule,
                                                               const Item& item,
                                                               const std::vector<Payment>& payments,
                                                               const Day& today);
    // A notice once the item's last recorded balance is the interval (the rule's `daysBefore`,
    // else the subtype's default) or more days old; none without a balance.
    [[nodiscard]] static BalanceUpdateResult
    evaluateBalanceUpdate(const NoticeRule& rule, const Item& item, const Day& today);

    // --- Dividends and approval ---
    // Compares a fetched yearly dividend per share with the rule's `lastSeenDividendValue`; when
    // it changed (and is above zero) proposes updating the item's regular-dividend payment that
    // is active today, or adding one when there is none. Reads only the rule's ids and
    // last-seen value. Each proposed new payment gets a fresh id.
    [[nodiscard]] static DividendChangeResult
    evaluateDividendChange(const NoticeRule& rule, const std::vector<Payment>& payments,
                           const std::optional<Decimal>& fetchedRate, const Day& today);
    // The change to apply for an approved notice, checked against the item's current payments:
    // a dividend update expires when its payment is gone, not active today, or changed since the
    // notice was made. An approved update stores the rate the way the payment counts it: for a
    // per-share payment on a regular schedule, the yearly rate divided by the occurrences per
    // year when that splits exactly; for every other payment, or a rate that does not split
    // exactly, the yearly rate itself with the yearly-per-share basis. Either way the payment's
    // yearly rate afterwards equals the approved rate, so the same change is not proposed again.
    [[nodiscard]] static ApprovalResult
    approve(const Notice& notice, const std::vector<Payment>& payments, const Day& today);

    // The yearly rate of a dividend payment: for a per-share basis on a regular schedule the
    // amount times the occurrences per year, otherwise the amount as stored.
    [[nodiscard]] static Decimal currentYearlyRate(const Payment& payment);
};

} // namespace tallyfern
