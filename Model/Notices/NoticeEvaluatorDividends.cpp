// The dividend-change evaluation and the approval of proposed changes.

#include "Model/Notices/NoticeEvaluator.h"

#include "Model/Records/IDGenerator.h"

#include <algorithm>

namespace tallyfern {

namespace {

bool hasRegularSchedule(const Payment& payment) {
    return !payment.occurs().isOnceSchedule() && payment.occurs().schedule().isReliablyCountable();
}

// The payment proposed when the holding has no regular dividend: the yearly rate per share, paid
// on the last weekday of each quarter.
Payment newDividendPayment(const Decimal& yearlyRate) {
    return Payment(IDGenerator::newID(), PaymentPurpose::regularDividend, std::nullopt,
                   std::nullopt, Payment::Occurs::quarterlyOnLastWeekday(), std::nullopt,
                   Payment::Basis::yearlyShares, yearlyRate, std::nullopt);
}

// A quotient that had to be rounded fills every digit; an exact one of an amount with a few
// places never does.
bool isShortExact(const Decimal& quotient, const Decimal& divisor, const Decimal& dividend) {
    unsigned __int128 coefficient = quotient.coefficient();
    while (coefficient != 0 && coefficient % 10 == 0) {
        coefficient /= 10; // a quotient may carry trailing zeros
    }
    int digits = 0;
    for (; coefficient != 0; coefficient /= 10) {
        ++digits;
    }
    return !quotient.isNaN() && digits < Decimal::kMaxDigits && quotient * divisor == dividend;
}

// How an approved yearly rate is stored in the payment: per occurrence when the payment counts
// per share and occurrence and the rate splits into equal amounts exactly, otherwise as a yearly
// rate per share. Storing the yearly figure as a per-occurrence amount would multiply the
// dividend by the occurrences per year, a fixed sum would lose the share count, and a rounded
// split would not multiply back to the approved rate, so the change would be proposed again.
NoticeEvaluator::Update storedRate(const Payment& payment, const Decimal& yearlyRate) {
    if (payment.basis() == Payment::Basis::shares && hasRegularSchedule(payment)) {
        const Decimal perYear = payment.occurs().paymentsPerYear();
        if (perYear.sign() > 0) {
            const Decimal perPayment = yearlyRate / perYear;
            if (isShortExact(perPayment, perYear, yearlyRate)) {
                return {payment.paymentId(), perPayment, Payment::Basis::shares};
            }
        }
    }
    return {payment.paymentId(), yearlyRate, Payment::Basis::yearlyShares};
}

NoticeEvaluator::ApprovalResult applied(NoticeEvaluator::ApprovalDelta delta) {
    return {std::move(delta)};
}

NoticeEvaluator::ApprovalResult approveUpdate(const ProposedChange::UpdateDividend& update,
                                              const std::vector<Payment>& payments,
                                              const Day& today) {
    const auto found = std::find_if(payments.begin(), payments.end(), [&](const Payment& payment) {
        return payment.paymentId() == update.paymentId;
    });
    // A rate that is not above zero is never proposed; one read from elsewhere would make an
    // amount no payment may hold.
    if (found == payments.end() || !found->isActive(today) || !(update.newAmount > Decimal())) {
        return NoticeEvaluator::ApprovalResult::expired();
    }
    // A proposal made without a known rate cannot tell whether the payment changed since.
    const bool unchanged = !(update.currentYearlyRate > Decimal()) ||
                           update.currentYearlyRate == NoticeEvaluator::currentYearlyRate(*found);
    if (!unchanged) {
        return NoticeEvaluator::ApprovalResult::expired();
    }
    return applied(storedRate(*found, update.newAmount));
}

} // namespace

Decimal NoticeEvaluator::currentYearlyRate(const Payment& payment) {
    if (payment.basis() == Payment::Basis::shares && hasRegularSchedule(payment)) {
        return payment.amount() * payment.occurs().paymentsPerYear();
    }
    return payment.amount();
}

NoticeEvaluator::DividendChangeResult NoticeEvaluator::evaluateDividendChange(
    const NoticeRule& rule, const std::vector<Payment>& payments,
    const std::optional<Decimal>& fetchedRate, const Day& today) {
    if (!fetchedRate) {
        return {};
    }
    if (rule.lastSeenDividendValue == fetchedRate || !(*fetchedRate > Decimal())) {
        return {fetchedRate, std::nullopt};
    }
    const auto current = activeRegularDividend(payments, today);
    ProposedChange change =
        current ? ProposedChange::updateDividend(current->paymentId(), currentYearlyRate(*current),
                                                 *fetchedRate)
                : ProposedChange::addPayment(newDividendPayment(*fetchedRate));
    return {fetchedRate, Notice(rule.ruleId, rule.itemId, NoticeType::dividendChange, today, today,
                                std::move(change))};
}

NoticeEvaluator::ApprovalResult NoticeEvaluator::approve(const Notice& notice,
                                                         const std::vector<Payment>& payments,
                                                         const Day& today) {
    const auto& change = notice.proposedChange();
    if (!change) {
        return ApprovalResult::expired();
    }
    if (const auto* add = change->asAddPayment()) {
        return applied(Insert{add->payment});
    }
    if (const auto* adjust = change->asAdjustLinkedBalance()) {
        return applied(AdjustBalance{adjust->targetItemId, adjust->delta});
    }
    return approveUpdate(*change->asUpdateDividend(), payments, today);
}

} // namespace tallyfern
