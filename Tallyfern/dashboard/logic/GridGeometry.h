#pragma once

// The geometry of a dashboard grid: where each card goes (cell width from the grid's width, row
// height from the cell width), how wide the scrolling grid is, what the edit overlay offers and
// which overlay target a click reaches, and the look chosen for each widget's card. Pure values;
// the views only draw them.

#include "Model/Records/DashboardWidget.h"
#include "Model/Scheduling/Day.h"
#include "Tallyfern/dashboard/logic/DashboardLayoutConfig.h"
#include "Tallyfern/dashboard/logic/GridPlacement.h"
#include "Tallyfern/widgets/logic/WidgetScopeData.h"

#include <optional>
#include <set>
#include <vector>

namespace tallyfern {

struct GridRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    [[nodiscard]] bool contains(double px, double py) const {
        return px >= x && px < x + width && py >= y && py < y + height;
    }
    friend bool operator==(const GridRect&, const GridRect&) = default;
};

// One card as the layout reads it: its cell and span (any values, even nonsense).
struct GridItem {
    std::int64_t col = 0;
    std::int64_t row = 0;
    std::int64_t colSpan = 1;
    std::int64_t rowSpan = 1;
};

struct GridPlacementResult {
    struct Placement {
        std::size_t index = 0;
        std::int64_t col = 0;
        std::int64_t row = 0;
        std::int64_t colSpan = 1;
        std::int64_t rowSpan = 1;
    };
    std::vector<Placement> placements;
    std::int64_t totalRows = 0; // the rows the cards reach, not raised to the minimum
    double height = 0;
    std::int64_t columnCount = 1;
    double cellWidth = 1;
    double rowHeight = 0;

    // The rectangle of a placement relative to the grid's origin.
    [[nodiscard]] GridRect rectOf(const Placement& placement, double spacing) const;
};

namespace GridGeometry {

inline constexpr double kUnmeasuredWidth = 1200;

// Places the cards on a grid `width` wide: spans at least 1 and at most the column count, a
// card running past the last column moved left, rows left as they are.
[[nodiscard]] GridPlacementResult computePlacements(const std::vector<GridItem>& items,
                                                    double width, std::int64_t columnCount,
                                                    const DashboardLayoutConfig& config,
                                                    std::int64_t minimumRows);
// max((width − spacing × (columns − 1)) / columns, 1).
[[nodiscard]] double cellWidth(double width, std::int64_t columnCount, double spacing);
// The grid's frame width in a scroll area `viewportWidth` wide: the offered width held between
// the narrowest and the widest grid.
[[nodiscard]] double gridFrameWidth(double viewportWidth, std::int64_t columnCount,
                                    const DashboardLayoutConfig& config);

} // namespace GridGeometry

// What the grid hands its edit overlay.
struct GridOverlayInput {
    std::int64_t columns = 0;
    std::int64_t totalRows = 0;
    double columnWidth = 1;
    double rowHeight = 1;
    double spacing = 0;
    double cornerRadius = 14;
    std::set<GridPosition> occupiedCells;
    bool isEditing = false;
    bool isMoving = false;
    std::optional<WidgetSpan> selectedSpan;
    std::optional<GridPosition> selectedWidgetPosition;
    bool offersAdd = true;
};

// What the overlay draws and where its targets lie.
struct GridOverlayModel {
    std::vector<GridPosition> outlines;      // cell outlines, rows outer
    std::vector<GridPosition> addButtons;    // "+" on the empty cells
    std::vector<GridPosition> candidates;    // move targets, in candidate order
    std::set<GridPosition> highlightedCells; // cells a move could cover
    WidgetSpan span;                         // the moving widget's span

    [[nodiscard]] static GridOverlayModel make(const GridOverlayInput& input);
    // The rectangle of a cell, or of a span starting at it.
    [[nodiscard]] static GridRect cellRect(const GridOverlayInput& input, const GridPosition& cell,
                                           const WidgetSpan& span = {});
    // The move target a click reaches: the latest candidate whose span contains the point.
    [[nodiscard]] std::optional<GridPosition> hitTarget(const GridOverlayInput& input, double x,
                                                        double y) const;
};

// The outline of a dashed card: its corners rounded but the top-right one cut off diagonally.
// Radius and cut shrink to half the shorter side; the inset (half a border's width) reduces the
// radius but not the cut; a radius that comes out negative counts as zero.
struct DogEarShape {
    GridRect rect;      // the card's rectangle inset on every side
    double radius = 0;  // of the three rounded corners
    double fold = 0;    // the cut: from `fold` left of the top-right corner to `fold` below it
};
[[nodiscard]] DogEarShape dogEarShape(double width, double height, double cornerRadius,
                                      double foldSize, double inset);

enum class DashboardCardStyle : std::uint8_t { normal, dashed, missingHistoricalItem };

// missingHistoricalItem for a past day whose scope lacks the widget's item; dashed for a
// live-only kind on every day, today included, since it shows the same whatever the day; normal
// otherwise.
[[nodiscard]] DashboardCardStyle cardStyle(const DashboardWidget& widget,
                                           const WidgetScopeData& scope, const Day& today);

} // namespace tallyfern
