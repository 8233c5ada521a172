#pragma once

// The query that lists the scheduled payments of a chosen set of items as dated amounts over a
// span of days. The items come from an item query that must yield plain rows of one day; every
// payment of every such item that has a payment category is expanded over `range`, and the
// occurrences are returned in day order (stable: same-day occurrences keep item order, then
// payment order). Each occurrence carries the item's category and its amount in the item's
// currency, which is the item query's currency; nothing is converted.
//
// The output is never an empty list: no items, no payment in the range, an invalid query or a
// missing answer all give `unavailable` (not settled, so never cached); a row source still
// loading gives `loading`. Share-based amounts use the item's current share count for every day.
// Stored payments that break the model's rules yield no occurrences and disturb nothing else.
// A plain hashable value; evaluation is main-thread work (the row source is).

#include "Model/Pipelines/ItemPipeline.h"
#include "Model/Pipelines/ValidationIssue.h"

#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace tallyfern {

// One dated amount of one payment of one item.
struct PaymentOccurrence {
    Day day;
    Decimal amount;
    std::string itemId;
    PaymentCategory paymentCategory = PaymentCategory::income;
    std::string paymentId;

    friend bool operator==(const PaymentOccurrence&, const PaymentOccurrence&) = default;
};

class PaymentPipelineEvaluation {
public:
    [[nodiscard]] static PaymentPipelineEvaluation
    occurrences(std::vector<PaymentOccurrence> occurrences) {
        return PaymentPipelineEvaluation(std::move(occurrences));
    }
    [[nodiscard]] static PaymentPipelineEvaluation unavailable() {
        return PaymentPipelineEvaluation(Loading::unavailable);
    }
    [[nodiscard]] static PaymentPipelineEvaluation loading() {
        return PaymentPipelineEvaluation(Loading::loading);
    }

    [[nodiscard]] bool isLoading() const { return state() == Loading::loading; }
    [[nodiscard]] bool isUnavailable() const { return state() == Loading::unavailable; }
    // True for occurrences only.
    [[nodiscard]] bool isSettled() const { return !state().has_value(); }
    // The occurrences; empty for the other two cases.
    [[nodiscard]] const std::vector<PaymentOccurrence>& allOccurrences() const;

private:
    using Variant = std::variant<std::vector<PaymentOccurrence>, Loading>;
    explicit PaymentPipelineEvaluation(Variant value) : m_value(std::move(value)) {}
    [[nodiscard]] std::optional<Loading> state() const;

    Variant m_value;
};

struct PaymentPipeline {
    using Evaluation = PaymentPipelineEvaluation;
    using Output = PaymentPipelineEvaluation;

    // The items; valid only when it yields plain rows of one day.
    ItemPipeline from;
    // The days over which payments are expanded, both ends included.
    Days range;

    // The item query's issues, then its items-shape issues, each prefixed with "from".
    [[nodiscard]] std::vector<ValidationIssue> validate() const;

    [[nodiscard]] Evaluation evaluate(const ItemSnapshotProvider& provider) const;
    [[nodiscard]] Evaluation loadingOutput() const { return Evaluation::loading(); }
    [[nodiscard]] static bool isSettled(const Evaluation& output) { return output.isSettled(); }

    // The occurrences of the items' payments over `range`, in day order; empty when none.
    [[nodiscard]] std::vector<PaymentOccurrence> occurrences(const ItemSnapshotRows& items) const;

    friend bool operator==(const PaymentPipeline&, const PaymentPipeline&) = default;
};

std::ostream& operator<<(std::ostream& out, const PaymentOccurrence& occurrence);

} // namespace tallyfern

template <> struct std::hash<tallyfern::PaymentOccurrence> {
    std::size_t operator()(const tallyfern::PaymentOccurrence& occurrence) const noexcept {
        return tallyfern::hashValues(occurrence.day, occurrence.amount, occurrence.itemId,
                                     occurrence.paymentCategory, occurrence.paymentId);
    }
};

template <> struct std::hash<tallyfern::PaymentPipeline> {
    std::size_t operator()(const tallyfern::PaymentPipeline& pipeline) const noexcept {
        const tallyfern::Day& begin = pipeline.range.begin();
        const tallyfern::Day& end = pipeline.range.end();
        return tallyfern::hashValues(pipeline.from, begin.year(), begin.month(), begin.day(),
                                     end.year(), end.month(), end.day());
    }
};
