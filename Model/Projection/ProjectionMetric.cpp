#include "Model/Projection/ProjectionMetric.h"

namespace tallyfern {

std::string_view rawValue(ProjectionMetric metric) {
    switch (metric) {
    case ProjectionMetric::income:
        return "income";
    case ProjectionMetric::withdrawal:
        return "withdrawal";
    case ProjectionMetric::expense:
        return "expense";
    case ProjectionMetric::contribution:
        return "contribution";
    case ProjectionMetric::tax:
        return "tax";
    }
    return "income";
}

std::optional<ProjectionMetric> projectionMetricFromRawValue(std::string_view text) {
    for (const ProjectionMetric metric : kAllProjectionMetrics) {
        if (rawValue(metric) == text) {
            return metric;
        }
    }
    return std::nullopt;
}

} // namespace tallyfern
