#include "Model/Projection/ProjectionPipeline.h"

#include "Model/Projection/ProjectionMetric.h"
#include "Model/Projection/ProjectionPass.h"
#include "Model/Projection/Projector.h"
#include "Platform/Hashing.h"

#include <string>

namespace tallyfern {
namespace {

Decimal metricValue(ProjectionMetric metric, const ProjectorResult& result,
                    const PaymentCategoryAmounts& flows) {
    switch (metric) {
    case ProjectionMetric::income:
        return flows.valueOr(PaymentCategory::income, Decimal());
    case ProjectionMetric::withdrawal:
        return flows.valueOr(PaymentCategory::withdrawal, Decimal());
    case ProjectionMetric::expense:
        return flows.valueOr(PaymentCategory::expense, Decimal());
    case ProjectionMetric::contribution:
        return flows.valueOr(PaymentCategory::contribution, Decimal());
    case ProjectionMetric::tax:
        return result.totalTaxes();
    }
    return Decimal();
}

} // namespace

std::vector<ValidationIssue> ProjectionPipeline::validate() const {
    std::vector<ValidationIssue> issues;
    for (const ValidationIssue& issue : from.validate()) {
        issues.push_back(issue.prefixed("from"));
    }
    for (const ValidationIssue& issue : from.validateItemsShape()) {
        issues.push_back(issue.prefixed("from"));
    }
    if (months <= 0) {
        issues.push_back(
            {"projectionpipeline.months.positive",
             "ProjectionPipeline requires months > 0, got " + std::to_string(months) + "."});
    }
    return issues;
}

ProjectionPipeline::Evaluation
ProjectionPipeline::evaluate(const ItemSnapshotProvider& provider) const {
    if (!validate().empty()) {
        return Evaluation::unavailable();
    }
    const ItemSnapshotProvider::Answer answer = provider.rows(from.timeframe);
    if (const auto state = answer.asLoading()) {
        return *state == Loading::loading ? Evaluation::loading() : Evaluation::unavailable();
    }
    const ItemSnapshotProvider::Point* point = answer.asPoint();
    if (point == nullptr) {
        return Evaluation::unavailable();
    }
    const ItemPipelineResult selected = from.evaluatePoint(*point->items);
    const ItemSnapshotRows* items = selected.asItems();
    if (items == nullptr || items->empty()) {
        return Evaluation::unavailable();
    }
    const Projector projector(begin, Projector::monthlySchedule(months),
                              TaxMode::annualized(static_cast<int>(begin.year())));
    ProjectorResults results = projector.run(*items, taxProfile);
    if (profile) {
        ProjectionPass(*profile, *items, projector.periodsPerYear(), point->resolvedDay)
            .apply(results);
    }
    if (!results.hasPositiveAmounts()) {
        return Evaluation::unavailable();
    }
    return Evaluation::frame(makeSeries(results));
}

SeriesFrame ProjectionPipeline::makeSeries(const ProjectorResults& results) const {
    std::vector<Day> days;
    std::vector<std::optional<Decimal>> values;
    std::vector<std::string> groups;
    for (const ProjectorResult& result : results) {
        const PaymentCategoryAmounts flows = result.flowAmounts();
        for (const ProjectionMetric metric : kAllProjectionMetrics) {
            const Decimal value = metricValue(metric, result, flows);
            if (value.isZero()) {
                continue;
            }
            days.push_back(result.range.begin());
            values.emplace_back(value);
            groups.emplace_back(rawValue(metric));
        }
    }
    return SeriesFrame(
        std::move(days), std::move(values), std::move(groups), ScalarKind::money(from.currency),
        {SeriesFrame::Column::day, SeriesFrame::Column::value, SeriesFrame::Column::group});
}

} // namespace tallyfern

std::size_t std::hash<tallyfern::ProjectionPipeline>::operator()(
    const tallyfern::ProjectionPipeline& pipeline) const noexcept {
    return tallyfern::hashValues(pipeline.from, pipeline.begin, pipeline.months,
                                 pipeline.taxProfile, pipeline.profile);
}
