/*
 * Computes card rectangles, overlay targets and card looks as plain values, without drawing or
 * storing anything. computePlacements() corrects each item's span and column and derives the cell
 * size from the width; rectOf() then turns a placement into a rectangle using that result. The
 * spacing given to rectOf() has to be the one in the config used for the placements, or the cards
 * will not line up. The overlay works the same way in two steps: make() lists the cells on offer,
 * and hitTarget() searches the move candidates among them.
 */
#include "Tallyfern/dashboard/logic/GridGeometry.h"

#include "Tallyfern/widgets/logic/WidgetDefinition.h"

#include <algorithm>

namespace tallyfern {

// A span also covers the gaps inside it. With cells 100 wide and spacing 10, a card at column 1
// spanning 2 columns starts at x = 110 and is 210 wide.
GridRect GridPlacementResult::rectOf(const Placement& placement, double spacing) const {
    return {static_cast<double>(placement.col) * (cellWidth + spacing),
            static_cast<double>(placement.row) * (rowHeight + spacing),
            static_cast<double>(placement.colSpan) * cellWidth +
                static_cast<double>(placement.colSpan - 1) * spacing,
            static_cast<double>(placement.rowSpan) * rowHeight +
                static_cast<double>(placement.rowSpan - 1) * spacing};
}

namespace GridGeometry {

double cellWidth(double width, std::int64_t columnCount, double spacing) {
    const std::int64_t n = GridPlacement::usableColumnCount(columnCount);
    // Six columns have five gaps: a width of 650 with spacing 10 gives (650 - 50) / 6 = 100. The
    // floor of 1 keeps the width positive when the gaps use up all the room.
    return std::max((width - spacing * static_cast<double>(n - 1)) / static_cast<double>(n), 1.0);
}

GridPlacementResult computePlacements(const std::vector<GridItem>& items, double width,
                                      std::int64_t columnCount,
                                      const DashboardLayoutConfig& config,
                                      std::int64_t minimumRows) {
    GridPlacementResult result;
    const std::int64_t n = GridPlacement::usableColumnCount(columnCount);
    result.columnCount = n;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const GridItem& item = items[i];
        GridPlacementResult::Placement placement;
        placement.index = i;
        placement.colSpan = std::min(std::max<std::int64_t>(item.colSpan, 1), n);
        // The span is limited first, so the last allowed column can be worked out from it: in 6
        // columns, a card of span 2 at column 5 moves to column 4.
        placement.col = std::min(item.col, std::max<std::int64_t>(n - placement.colSpan, 0));
        placement.row = item.row;
        placement.rowSpan = std::max<std::int64_t>(item.rowSpan, 1);
        result.totalRows = std::max(result.totalRows, placement.row + placement.rowSpan);
        result.placements.push_back(placement);
    }
    // The minimum makes the grid taller but is not written to totalRows, which keeps reporting how
    // far the cards reach.
    const std::int64_t rows = std::max(result.totalRows, minimumRows);
    result.cellWidth = cellWidth(width, n, config.spacing);
    result.rowHeight = config.rowAspectRatio * result.cellWidth;
    // Three rows of 80 with spacing 10 give 2 × 10 + 3 × 80 = 260. No rows needs its own case, as
    // the formula would give a negative height.
    result.height = rows <= 0 ? 0
                              : static_cast<double>(rows - 1) * config.spacing +
                                    static_cast<double>(rows) * result.rowHeight;
    return result;
}

double gridFrameWidth(double viewportWidth, std::int64_t columnCount,
                      const DashboardLayoutConfig& config) {
    const auto n = static_cast<double>(GridPlacement::usableColumnCount(columnCount));
    const double narrowest = n * config.minCellWidth + (n - 1) * config.spacing;
    const double widest = n * config.maxCellWidth + (n - 1) * config.spacing;
    const double offered = viewportWidth - 2 * config.horizontalPadding;
    // For the standard preset with 6 columns the limits are 800 and 1250. A viewport of 700 offers
    // 636 and gets 800, so the grid is wider than the viewport; one of 1400 offers 1336 and gets
    // 1250.
    return std::min(widest, std::max(offered, narrowest));
}

} // namespace GridGeometry

GridOverlayModel GridOverlayModel::make(const GridOverlayInput& input) {
    GridOverlayModel model;
    if (!input.isEditing) {
        return model;
    }
    const std::int64_t columns = std::max<std::int64_t>(input.columns, 0);
    const std::int64_t rows = std::max<std::int64_t>(input.totalRows, 0);
    // Moving and plain editing exclude each other: a move fills only the span, candidates and
    // highlights, and without a selected span the model stays empty.
    if (input.isMoving) {
        if (!input.selectedSpan) {
            return model;
        }
        model.span = *input.selectedSpan;
        const WidgetSpan& span = model.span;
        for (std::int64_t r = 0; r < rows; ++r) {
            // Only the right edge limits a candidate. A span may reach below the last row, and
            // occupied cells are offered too.
            for (std::int64_t c = 0; c + span.columns <= columns; ++c) {
                const GridPosition cell{c, r};
                if (cell != input.selectedWidgetPosition) {
                    model.candidates.push_back(cell);
                }
            }
        }
        for (const GridPosition& cell : model.candidates) {
            for (std::int64_t i = 0; i < span.columns; ++i) {
                for (std::int64_t j = 0; j < span.rows; ++j) {
                    model.highlightedCells.insert({cell.col + i, cell.row + j});
                }
            }
        }
        return model;
    }
    for (std::int64_t r = 0; r < rows; ++r) {
        for (std::int64_t c = 0; c < columns; ++c) {
            model.outlines.push_back({c, r});
        }
    }
    if (input.offersAdd) {
        // At least one row is offered, so a grid without rows still has add buttons, though it has
        // no outlines.
        for (std::int64_t r = 0; r < std::max<std::int64_t>(rows, 1); ++r) {
            for (std::int64_t c = 0; c < columns; ++c) {
                if (!input.occupiedCells.contains({c, r})) {
                    model.addButtons.push_back({c, r});
                }
            }
        }
    }
    return model;
}

GridRect GridOverlayModel::cellRect(const GridOverlayInput& input, const GridPosition& cell,
                                    const WidgetSpan& span) {
    const auto columns = static_cast<double>(std::max<std::int64_t>(span.columns, 1));
    const auto rows = static_cast<double>(std::max<std::int64_t>(span.rows, 1));
    return {static_cast<double>(cell.col) * (input.columnWidth + input.spacing),
            static_cast<double>(cell.row) * (input.rowHeight + input.spacing),
            columns * input.columnWidth + (columns - 1) * input.spacing,
            rows * input.rowHeight + (rows - 1) * input.spacing};
}

std::optional<GridPosition> GridOverlayModel::hitTarget(const GridOverlayInput& input, double x,
                                                        double y) const {
    // Candidates overlap when the span is larger than one cell. With a span of 2 columns, a point
    // in column 1 lies in the candidates at columns 0 and 1, and the backward search picks column
    // 1.
    for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
        if (cellRect(input, *it, span).contains(x, y)) {
            return *it;
        }
    }
    return std::nullopt;
}

DogEarShape dogEarShape(double width, double height, double cornerRadius, double foldSize,
                        double inset) {
    DogEarShape shape;
    shape.rect = {inset, inset, std::max(0.0, width - 2 * inset),
                  std::max(0.0, height - 2 * inset)};
    // The limits use the inset rectangle. For a 100 by 60 card with inset 1, the shorter side is
    // 58, so radius 14 becomes 13 and a fold of 40 becomes 29.
    const double side = std::min(shape.rect.width, shape.rect.height);
    shape.radius = std::max(0.0, std::min(side * 0.5, cornerRadius - inset));
    shape.fold = std::max(0.0, std::min(side * 0.5, foldSize));
    return shape;
}

DashboardCardStyle cardStyle(const DashboardWidget& widget, const WidgetScopeData& scope,
                             const Day& today) {
    const bool pastDay = scope.day < today;
    // This test comes before the live-only one, so a live-only widget whose item is missing on a
    // past day gets the missing look. A widget without an item id skips it.
    if (pastDay && widget.itemId && !scope.item(widget.itemId)) {
        return DashboardCardStyle::missingHistoricalItem;
    }
    const WidgetDefinition* kind = WidgetRegistry::definition(widget.type);
    if (kind && kind->isLiveOnly) {
        return DashboardCardStyle::dashed;
    }
    return DashboardCardStyle::normal;
}

} // namespace tallyfern
