// Reads arbitrary bytes (JSON text) as a proposed change and as a notice rule. Whatever reads
// must write back to an equal value, and approving or evaluating with it must end in an orderly
// result, however odd its numbers, days or leads.

#include "Model/Notices/NoticeEvaluator.h"
#include "Model/Records/Item.h"
#include "Platform/Coding/Json.h"

#include <cstdlib>

using namespace tallyfern;

namespace {

const Day kToday(2026, 3, 12);

const std::vector<Payment>& payments() {
    static const std::vector<Payment> list = {
        Payment("div", PaymentPurpose::regularDividend, std::nullopt, std::nullopt,
                Payment::Occurs::quarterlyOnLastWeekday(), std::nullopt, Payment::Basis::shares,
                Decimal::precise("0.25"), std::nullopt),
        Payment("rent", PaymentPurpose::general, Day(1990, 1, 1), std::nullopt,
                Payment::Occurs::monthlyMidMonth(), std::nullopt, Payment::Basis::fixed,
                Decimal(950), std::nullopt)};
    return list;
}

template <class T> void expectStableRoundTrip(const T& value) {
    if (!(decodeFromValue<T>(encodeToValue(value)) == value)) {
        std::abort();
    }
}

void approve(const ProposedChange& change) {
    const Notice notice("r", "i", NoticeType::dividendChange, kToday, kToday, change);
    const auto result = NoticeEvaluator::approve(notice, payments(), kToday);
    if (result.applied) {
        if (const auto* update = std::get_if<NoticeEvaluator::Update>(&*result.applied)) {
            // An applied update always makes a payment the program may hold.
            (void)Payment("div", PaymentPurpose::regularDividend, std::nullopt, std::nullopt,
                          Payment::Occurs::quarterlyOnLastWeekday(), std::nullopt, update->basis,
                          update->amount, std::nullopt);
        }
    }
}

void evaluate(const NoticeRule& rule) {
    Item item;
    item.itemId = rule.itemId;
    item.subtype = ItemSubtype::withdrawal;
    item.linkedItemId = "acct";
    item.payments = payments();
    ShareSummary summary;
    summary.end = rule.snoozedUntil.value_or(kToday);
    item.summary = summary;
    const Day today = rule.lastDismissedReferenceDay.value_or(kToday);
    (void)NoticeEvaluator::evaluateBillDue(rule, item, item.payments, today);
    (void)NoticeEvaluator::evaluateTransferDue(rule, item, item.payments, today);
    (void)NoticeEvaluator::evaluateBalanceUpdate(rule, item, today);
    (void)NoticeEvaluator::evaluateDividendChange(rule, item.payments, rule.rejectedDividendValue,
                                                  today);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Value root;
    try {
        root = json::read(text, json::ReadLimits{.maxDepth = 32});
    } catch (const DecodingError&) {
        return 0;
    }
    try {
        const auto change = decodeFromValue<ProposedChange>(root);
        expectStableRoundTrip(change);
        approve(change);
    } catch (const DecodingError&) {
    }
    try {
        const auto rule = decodeFromValue<NoticeRule>(root);
        expectStableRoundTrip(rule);
        evaluate(rule);
    } catch (const DecodingError&) {
    }
    return 0;
}
