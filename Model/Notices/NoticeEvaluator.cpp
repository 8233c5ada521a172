#include "Model/Notices/NoticeEvaluator.h"

#include "Model/Scheduling/Scheduler.h"

#include <algorithm>

namespace tallyfern {

namespace {

std::int64_t clampedDays(const std::optional<std::int64_t>& stored, std::int64_t fallback) {
    return std::clamp(stored.value_or(fallback), std::int64_t{0}, NoticeEvaluator::kMaxDays);
}

// The payment's first occurrence on or after the day. A rule that ends after a number of
// occurrences counts them from the payment's begin day, so it is stepped from there, occurrence by
// occurrence and at most that many; every other rule jumps straight to the day asked for.
std::optional<Day> nextOccurrence(const Payment& payment, const Day& from) {
    const Schedule& schedule = payment.occurs().schedule();
    const bool counted = schedule.end && schedule.end->count();
    if (!counted || !payment.begin() || payment.occurs().isOnceSchedule()) {
        return payment.nextOccurrence(from);
    }
    if (payment.end() && *payment.end() < from) {
        return std::nullopt;
    }
    auto occurrences =
        Scheduler(schedule, *payment.begin(), *payment.begin()).occurrences().makeIterator();
    while (const auto day = occurrences.next()) {
        if (from <= *day) {
            return payment.end() && *payment.end() < *day ? std::nullopt : day;
        }
    }
    return std::nullopt;
}

// What a bill or transfer notice of one payment needs besides the payment itself.
struct DueNoticeKind {
    NoticeType type;
    std::int64_t lead;
    Currency currency;
    // Builds the proposed change of one payment's notice, if any.
    std::optional<ProposedChange> (*proposal)(const Item& item, const Payment& payment);
};

std::optional<ProposedChange> noProposal(const Item&, const Payment&) {
    return std::nullopt;
}

// Money moves into the linked account, or out of it for a withdrawal; the amount due itself
// stays as the payment stores it.
std::optional<ProposedChange> linkedBalanceProposal(const Item& item, const Payment& payment) {
    if (!item.linkedItemId) {
        return std::nullopt;
    }
    const Decimal delta =
        item.subtype == ItemSubtype::withdrawal ? payment.amount().negated() : payment.amount();
    return ProposedChange::adjustLinkedBalance(*item.linkedItemId, delta);
}

std::vector<Notice> dueNotices(const NoticeRule& rule, const Item& item,
                               const std::vector<Payment>& payments, const Day& today,
                               const DueNoticeKind& kind) {
    std::vector<Notice> notices;
    for (const Payment& payment : payments) {
        const auto occurrence = nextOccurrence(payment, today);
        if (!occurrence) {
            continue;
        }
        const Day trigger = occurrence->addingDays(-kind.lead);
        if (today < trigger || rule.isDismissed(payment.paymentId(), *occurrence)) {
            continue;
        }
        notices.emplace_back(rule.ruleId, rule.itemId, kind.type, trigger, *occurrence,
                             kind.proposal(item, payment), payment.amount(), kind.currency,
                             std::nullopt, std::nullopt, payment.paymentId());
    }
    return notices;
}

} // namespace

std::int64_t NoticeEvaluator::defaultBalanceInterval(ItemSubtype subtype) {
    switch (subtype) {
    case ItemSubtype::checking:
        return 7;
    case ItemSubtype::creditCard:
        return 14;
    case ItemSubtype::loan:
    case ItemSubtype::mortgage:
        return 90;
    case ItemSubtype::vehicle:
        return 180;
    case ItemSubtype::property:
    case ItemSubtype::collectible:
    case ItemSubtype::otherAsset:
        return 365;
    default:
        return 30;
    }
}

NoticeEvaluator::BillDueResult
NoticeEvaluator::evaluateBillDue(const NoticeRule& rule, const Item& item,
                                 const std::vector<Payment>& payments, const Day& today) {
    const DueNoticeKind kind{NoticeType::billDue,
                             clampedDays(rule.daysBefore, defaultBillDueLeadDays), item.currency,
                             &noProposal};
    return {dueNotices(rule, item, payments, today, kind)};
}

NoticeEvaluator::TransferDueResult
NoticeEvaluator::evaluateTransferDue(const NoticeRule& rule, const Item& item,
                                     const std::vector<Payment>& payments, const Day& today) {
    const DueNoticeKind kind{NoticeType::transferDue,
                             clampedDays(rule.daysBefore, defaultTransferDueLeadDays),
                             item.currency, &linkedBalanceProposal};
    return {dueNotices(rule, item, payments, today, kind)};
}

NoticeEvaluator::BalanceUpdateResult
NoticeEvaluator::evaluateBalanceUpdate(const NoticeRule& rule, const Item& item, const Day& today) {
    if (!item.isValueTracked() || !item.summary) {
        return {};
    }
    const std::int64_t interval =
        clampedDays(rule.daysBefore, defaultBalanceInterval(item.subtype));
    const Day lastBalanceDay = item.summary->end;
    const Day trigger = lastBalanceDay.addingDays(interval);
    if (today < trigger) {
        return {};
    }
    return {Notice(rule.ruleId, rule.itemId, NoticeType::balanceUpdate, trigger, lastBalanceDay,
                   std::nullopt, std::nullopt, std::nullopt, item.summary->count, item.currency)};
}

} // namespace tallyfern
