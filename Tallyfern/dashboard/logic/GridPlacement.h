#pragma once

// Where widgets go on a dashboard grid: a fixed number of equal columns, rows growing downwards
// without end. The rules are pure functions over widget records; storing their answers is the
// caller's. Placement never fails: no room is answered with the cell (0, 0), which may overlap.
//
// Spans come from a widget's stored size (an unknown text counts as small, fullWidth spans the
// column count). Positions and spans so large that adding them would overflow come only from a
// damaged document: such a widget covers no cell and is never moved, so it neither blocks nor
// breaks a search. A column count below 1 counts as 1 here, as it does on the grid.

#include "Model/Records/DashboardWidget.h"
#include "Tallyfern/widgets/logic/WidgetSize.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace tallyfern {

struct GridPosition {
    std::int64_t col = 0;
    std::int64_t row = 0;
    // "2,0"
    [[nodiscard]] std::string id() const;
    friend auto operator<=>(const GridPosition&, const GridPosition&) = default;
};

using SpanOf = std::function<WidgetSpan(const DashboardWidget&)>;

namespace GridPlacement {

inline constexpr std::int64_t kSearchRows = 100;
inline constexpr std::int64_t kSearchDistance = 50;

// The column count a grid uses: at least 1.
[[nodiscard]] std::int64_t usableColumnCount(std::int64_t columnCount);
// The standard span rule of a grid of that many columns.
[[nodiscard]] SpanOf standardSpans(std::int64_t columnCount);
// The cells the widgets cover, not clipped to the grid.
[[nodiscard]] std::set<GridPosition> occupiedCells(const std::vector<DashboardWidget>& widgets,
                                                   const SpanOf& spanOf);

// The first cell in reading order (rows 0 to 99) where the span fits among all listed widgets.
[[nodiscard]] GridPosition firstFreePosition(const WidgetSpan& span, std::int64_t columnCount,
                                             const std::vector<DashboardWidget>& widgets);
[[nodiscard]] GridPosition firstFreePosition(const WidgetSpan& span, std::int64_t columnCount,
                                             const std::vector<DashboardWidget>& widgets,
                                             const SpanOf& spanOf);

// The free cell nearest the preferred one, rows first (the preferred row in all its columns,
// then one below, one above, ...), left out the widget being placed and every widget that is not
// displayable (unregistered kind or unsupported size).
[[nodiscard]] GridPosition findFreePosition(const WidgetSpan& span, const GridPosition& preferred,
                                            std::int64_t columnCount,
                                            const std::vector<DashboardWidget>& widgets,
                                            const std::string& placingId);

// Puts the widget on the cell and pushes the widgets it overlaps to their nearest free cells;
// gives the records whose cell changed, in list order, the moved one included.
[[nodiscard]] std::vector<DashboardWidget> moveWidget(const std::string& widgetId,
                                                      const GridPosition& target,
                                                      const std::vector<DashboardWidget>& widgets,
                                                      std::int64_t columnCount);

// Puts back inside a grid of fewer columns every widget whose right edge lies beyond it.
void reflowWidgets(std::vector<DashboardWidget>& widgets, std::int64_t columnCount);
// Checks stored cells as they are read: a widget lying outside the grid (a negative cell, beyond
// the last column, or below the rows a placement searches, as only a damaged document stores)
// goes to the first free cell, so that no view lays out or enumerates rows without end.
void placeOnGrid(std::vector<DashboardWidget>& widgets, std::int64_t columnCount);

} // namespace GridPlacement

} // namespace tallyfern
