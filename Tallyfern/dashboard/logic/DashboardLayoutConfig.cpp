/*
 * Supplies the comfortable preset and picks the preset or column count that belongs to a layout.
 */
#include "Tallyfern/dashboard/logic/DashboardLayoutConfig.h"

namespace tallyfern {

DashboardLayoutConfig DashboardLayoutConfig::comfortable() {
    // Starts from the standard defaults, so fields not set below, such as rowAspectRatio, are
    // shared by both presets.
    DashboardLayoutConfig config;
    config.spacing = 14;
    config.minCellWidth = 160;
    config.maxCellWidth = 240;
    config.cardPadding = 18;
    config.cardCornerRadius = 16;
    config.cardHeaderSpacing = 10;
    config.defaultColumnCount = 4;
    config.maxColumnCount = 6;
    config.horizontalPadding = 40;
    return config;
}

DashboardLayoutConfig DashboardLayoutConfig::forLayout(DashboardLayout layout) {
    return layout == DashboardLayout::comfortable ? comfortable() : standard();
}

std::int64_t columnCountOf(DashboardLayout layout) {
    // These counts must stay equal to each preset's defaultColumnCount.
    return layout == DashboardLayout::comfortable ? 4 : 6;
}

} // namespace tallyfern
