#include "Model/Pipelines/PaymentPipeline.h"

#include "Model/Payments/PaymentDayCache.h"
#include "Model/Records/SharesOnDay.h"

#include <algorithm>

namespace tallyfern {

std::optional<Loading> PaymentPipelineEvaluation::state() const {
    if (const Loading* loading = std::get_if<Loading>(&m_value)) {
        return *loading;
    }
    return std::nullopt;
}

const std::vector<PaymentOccurrence>& PaymentPipelineEvaluation::allOccurrences() const {
    static const std::vector<PaymentOccurrence> kNone;
    const auto* occurrences = std::get_if<std::vector<PaymentOccurrence>>(&m_value);
    return occurrences != nullptr ? *occurrences : kNone;
}

std::vector<ValidationIssue> PaymentPipeline::validate() const {
    std::vector<ValidationIssue> issues;
    for (const ValidationIssue& issue : from.validate()) {
        issues.push_back(issue.prefixed("from"));
    }
    for (const ValidationIssue& issue : from.validateItemsShape()) {
        issues.push_back(issue.prefixed("from"));
    }
    return issues;
}

PaymentPipeline::Evaluation PaymentPipeline::evaluate(const ItemSnapshotProvider& provider) const {
    if (!validate().empty()) {
        return Evaluation::unavailable();
    }
    const ItemSnapshotProvider::Answer answer = provider.rows(from.timeframe);
    if (answer.asLoading() == Loading::loading) {
        return Evaluation::loading();
    }
    const auto* point = answer.asPoint();
    if (point == nullptr) {
        // Unavailable, or a series, which a valid item query never asks for.
        return Evaluation::unavailable();
    }
    const ItemPipeline::Result result = from.evaluatePoint(*point->items);
    const ItemSnapshotRows* items = result.asItems();
    if (items == nullptr || items->empty()) {
        return Evaluation::unavailable();
    }
    std::vector<PaymentOccurrence> found = occurrences(*items);
    if (found.empty()) {
        return Evaluation::unavailable();
    }
    return Evaluation::occurrences(std::move(found));
}

std::vector<PaymentOccurrence> PaymentPipeline::occurrences(const ItemSnapshotRows& items) const {
    std::vector<PaymentOccurrence> found;
    if (range.end() < range.begin()) {
        return found; // a range that holds no day
    }
    // One cache per evaluation: items that pay on the same rule share its expanded days.
    PaymentDayCache cache(range);
    for (const ItemSnapshotRef& row : items) {
        if (row) {
            PaymentCachedResults::days(row->payments(), range, cache);
        }
    }
    for (const ItemSnapshotRef& row : items) {
        if (!row || !row->paymentCategory()) {
            continue;
        }
        const FixedSharesOnDay shares(row->shareCount());
        for (const Payment& payment : row->payments()) {
            auto results = PaymentCachedResults::makeIterator(payment, range, shares, cache);
            while (const auto result = results.next()) {
                found.push_back({result->day, result->amount, row->itemId(),
                                 *row->paymentCategory(), payment.paymentId()});
            }
        }
    }
    std::stable_sort(
        found.begin(), found.end(),
        [](const PaymentOccurrence& a, const PaymentOccurrence& b) { return a.day < b.day; });
    return found;
}

std::ostream& operator<<(std::ostream& out, const PaymentOccurrence& occurrence) {
    return out << occurrence.day << " " << occurrence.amount << " " << occurrence.itemId << "/"
               << occurrence.paymentId << " " << code(occurrence.paymentCategory);
}

} // namespace tallyfern
