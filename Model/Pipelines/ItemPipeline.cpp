#include "Model/Pipelines/ItemPipeline.h"

#include "Platform/Hashing.h"

#include <string>
#include <utility>

namespace tallyfern {

namespace {

// "count", or the case with the column's qualified name:
// "min(ItemPipeline.Column.marketValue)".
std::string aggregateText(const ItemAggregate& aggregate) {
    std::string text(caseName(aggregate.aggregateCase()));
    if (const auto& column = aggregate.column()) {
        // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on an inlined
        // "(" + name + ")".
        text += '(';
        text += qualifiedName(*column);
        text += ')';
    }
    return text;
}

} // namespace

bool ItemPipeline::reducesTextColumn() const {
    return aggregate && aggregate->column() && !numericColumn(*aggregate->column());
}

std::vector<ValidationIssue> ItemPipeline::validate() const {
    std::vector<ValidationIssue> issues;
    if (timeframe.isRange() && !aggregate) {
        issues.push_back({"itempipeline.range.requiresAggregate",
                          "ItemPipeline.range requires an aggregate in v1 "
                          "(item-shaped series not "
                          "produced)."});
    } else if (groupBy && aggregate && !aggregate->isSum()) {
        std::string message = "v1: groupBy + non-sum aggregate is unsupported (Allocation lacks "
                              "ScalarKind). Got ";
        message += aggregateText(*aggregate);
        message += '.';
        return {{"itempipeline.groupBy.nonSumAggregateUnsupported", std::move(message)}};
    }
    if (!aggregate && groupSort.isValue()) {
        issues.push_back({"itempipeline.groupSort.value.requiresAggregate",
                          "GroupSort.value requires aggregate != nil."});
    }
    return issues;
}

std::vector<ValidationIssue> ItemPipeline::validateItemsShape() const {
    std::vector<ValidationIssue> issues;
    if (timeframe.isRange()) {
        issues.push_back({"itempipeline.notItemsShape.timeframeMustBeDay",
                          "ItemPipeline must produce .items: timeframe must be "
                          ".day (got .range, "
                          "which yields a series)."});
    }
    if (groupBy) {
        issues.push_back({"itempipeline.notItemsShape.groupByMustBeNil",
                          "ItemPipeline must produce .items: groupBy must be nil."});
    }
    if (aggregate) {
        issues.push_back({"itempipeline.notItemsShape.aggregateMustBeNil",
                          "ItemPipeline must produce .items: aggregate must be nil."});
    }
    return issues;
}

std::optional<Loading> ItemPipelineEvaluation::state() const {
    if (const Loading* loading = std::get_if<Loading>(&m_value)) {
        return *loading;
    }
    return std::nullopt;
}

ItemSnapshotRows ItemPipelineEvaluation::items() const {
    if (const Point* point = asPoint()) {
        if (const ItemSnapshotRows* rows = point->result.asItems()) {
            return *rows;
        }
    }
    return {};
}

std::vector<Allocation> ItemPipelineEvaluation::allocations() const {
    if (const Point* point = asPoint()) {
        if (const auto* allocations = point->result.asAllocations()) {
            return *allocations;
        }
    }
    return {};
}

std::optional<Decimal> ItemPipelineEvaluation::scalar() const {
    if (const Point* point = asPoint()) {
        if (const auto* scalar = point->result.asScalar()) {
            return scalar->value;
        }
    }
    return std::nullopt;
}

std::optional<SeriesFrame> ItemPipelineEvaluation::seriesFrame() const {
    if (const SeriesFrame* frame = asSeries()) {
        return *frame;
    }
    return std::nullopt;
}

} // namespace tallyfern

std::size_t std::hash<tallyfern::ItemPipeline>::operator()(
    const tallyfern::ItemPipeline& pipeline) const noexcept {
    using namespace tallyfern;
    std::size_t seed = std::hash<Timeframe>{}(pipeline.timeframe);
    hashCombine(seed, std::hash<ItemPipelineFilter>{}(pipeline.filter));
    hashCombine(seed,
                pipeline.groupBy ? std::hash<ItemPipelineGroupBy>{}(*pipeline.groupBy) + 1 : 0);
    hashCombine(seed, std::hash<GroupSort>{}(pipeline.groupSort));
    hashCombine(seed, pipeline.groupSortDescending ? 1 : 0);
    hashCombine(seed, pipeline.aggregate ? std::hash<ItemAggregate>{}(*pipeline.aggregate) + 1 : 0);
    hashCombine(seed, static_cast<std::size_t>(pipeline.currency));
    return seed;
}
