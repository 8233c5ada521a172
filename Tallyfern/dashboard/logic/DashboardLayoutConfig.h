#pragma once

// The measures of a dashboard grid, in points: spacing, cell proportions and widths, card
// margins and the grid's side margins. The standard preset is also the default; the comfortable
// one is roomier, with fewer columns.

#include "Model/Records/Dashboard.h"

#include <cstdint>
#include <optional>

namespace tallyfern {

struct DashboardLayoutConfig {
    double spacing = 10;
    double rowAspectRatio = 0.8;
    double minCellWidth = 125;
    double maxCellWidth = 200;
    double cardPadding = 14;
    double cardCornerRadius = 14;
    double cardHeaderSpacing = 8;
    std::optional<std::int64_t> maxVisibleRows;
    bool allowsScrolling = true;
    std::int64_t defaultColumnCount = 6;
    std::int64_t maxColumnCount = 8;
    bool showColumnSelector = false;
    double horizontalPadding = 32;

    friend bool operator==(const DashboardLayoutConfig&, const DashboardLayoutConfig&) = default;

    [[nodiscard]] static DashboardLayoutConfig standard() { return {}; }
    [[nodiscard]] static DashboardLayoutConfig comfortable();
    [[nodiscard]] static DashboardLayoutConfig forLayout(DashboardLayout layout);
};

// The column count a layout fixes: 6 for standard, 4 for comfortable.
[[nodiscard]] std::int64_t columnCountOf(DashboardLayout layout);

} // namespace tallyfern
