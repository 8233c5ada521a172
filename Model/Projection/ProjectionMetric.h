#pragma once

// The five series of a projection query, in this order: income, withdrawal, expense,
// contribution and tax. Their raw values ("income", …) are the group names of the series rows.

#include <array>
#include <optional>
#include <string_view>

namespace tallyfern {

enum class ProjectionMetric { income, withdrawal, expense, contribution, tax };

inline constexpr std::array<ProjectionMetric, 5> kAllProjectionMetrics = {
    ProjectionMetric::income, ProjectionMetric::withdrawal, ProjectionMetric::expense,
    ProjectionMetric::contribution, ProjectionMetric::tax};

[[nodiscard]] std::string_view rawValue(ProjectionMetric metric);
// Exactly one of the five raw values; nothing for any other text.
[[nodiscard]] std::optional<ProjectionMetric> projectionMetricFromRawValue(std::string_view text);

} // namespace tallyfern
