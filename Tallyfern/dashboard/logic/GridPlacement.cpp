/*
 * Finds cells for widgets on a column grid and works out which widgets have to make way. The
 * searches gather the cells taken by other widgets into a set and test candidate cells against it.
 * moveWidget() puts one widget at its target and sends overlapping ones through
 * findFreePosition(), while reflowWidgets() and placeOnGrid() repair positions in place through
 * firstFreePosition(). Stored positions may be nonsense, so coordinates are bounded before they
 * are added or enumerated. A search that finds nothing returns a default GridPosition, which
 * callers can't tell from a real find.
 */
#include "Tallyfern/dashboard/logic/GridPlacement.h"

#include "Tallyfern/widgets/logic/WidgetDefinition.h"

#include <algorithm>
#include <limits>

namespace tallyfern {

std::string GridPosition::id() const {
    return std::to_string(col) + "," + std::to_string(row);
}

namespace GridPlacement {
namespace {

// Cells are enumerated one by one; a damaged record could claim billions of them.
constexpr std::int64_t kMaxCoordinate = 1'000'000;

// Both values stay below a million in size, so sums of an origin and a length, and products of two
// lengths, can't overflow.
bool sane(std::int64_t origin, std::int64_t length) {
    return origin > -kMaxCoordinate && origin < kMaxCoordinate && length >= 0 &&
           length < kMaxCoordinate;
}

struct Rect {
    std::int64_t col, row, columns, rows;
    [[nodiscard]] bool valid() const { return sane(col, columns) && sane(row, rows); }
    [[nodiscard]] bool overlaps(const Rect& other) const {
        // The far edges are exclusive: columns 0 to 1 and a widget starting at column 2 touch
        // without overlapping.
        return col < other.col + other.columns && other.col < col + columns &&
               row < other.row + other.rows && other.row < row + rows;
    }
};

Rect rectOf(const DashboardWidget& widget, const SpanOf& spanOf) {
    const WidgetSpan span = spanOf(widget);
    return {widget.column, widget.row, span.columns, span.rows};
}

void addCells(std::set<GridPosition>& cells, const Rect& rect) {
    // The validity test must come first, as it bounds the product. A widget that fails either test
    // takes up no cells at all, so others can be placed over it.
    if (!rect.valid() || rect.columns * rect.rows > kMaxCoordinate) {
        return;
    }
    for (std::int64_t c = 0; c < rect.columns; ++c) {
        for (std::int64_t r = 0; r < rect.rows; ++r) {
            cells.insert({rect.col + c, rect.row + r});
        }
    }
}

// Checks only for occupied cells; the caller keeps the span within the columns. A span with no
// columns or no rows fits everywhere.
bool fits(const std::set<GridPosition>& occupied, std::int64_t col, std::int64_t row,
          const WidgetSpan& span) {
    for (std::int64_t c = 0; c < span.columns; ++c) {
        for (std::int64_t r = 0; r < span.rows; ++r) {
            if (occupied.contains({col + c, row + r})) {
                return false;
            }
        }
    }
    return true;
}

bool isDisplayable(const DashboardWidget& widget) {
    return WidgetRegistry::displayableSize(widget).has_value();
}

} // namespace

std::int64_t usableColumnCount(std::int64_t columnCount) {
    return std::max<std::int64_t>(columnCount, 1);
}

SpanOf standardSpans(std::int64_t columnCount) {
    // The count is captured by value because the returned function outlives this call.
    return [columnCount](const DashboardWidget& widget) {
        return spanOfSizeText(widget.displaySize, columnCount);
    };
}

std::set<GridPosition> occupiedCells(const std::vector<DashboardWidget>& widgets,
                                     const SpanOf& spanOf) {
    std::set<GridPosition> cells;
    for (const DashboardWidget& widget : widgets) {
        addCells(cells, rectOf(widget, spanOf));
    }
    return cells;
}

GridPosition firstFreePosition(const WidgetSpan& span, std::int64_t columnCount,
                               const std::vector<DashboardWidget>& widgets) {
    return firstFreePosition(span, columnCount, widgets, standardSpans(columnCount));
}

GridPosition firstFreePosition(const WidgetSpan& span, std::int64_t columnCount,
                               const std::vector<DashboardWidget>& widgets,
                               const SpanOf& spanOf) {
    // Rejects spans that can't fit, and ones so tall that testing their cells would take too long.
    if (span.columns > columnCount || span.columns < 0 || span.rows < 0 ||
        span.rows > kMaxCoordinate) {
        return {};
    }
    const std::set<GridPosition> occupied = occupiedCells(widgets, spanOf);
    // Rows are the outer loop, so a gap higher up wins over one further left. With columns 0 to 3
    // of row 0 taken in a 6-column grid, a span of 2 goes to column 4 of row 0.
    for (std::int64_t row = 0; row < kSearchRows; ++row) {
        for (std::int64_t col = 0; col <= columnCount - span.columns; ++col) {
            if (fits(occupied, col, row, span)) {
                return {col, row};
            }
        }
    }
    return {};
}

// Searches outwards from the preferred cell, trying all columns of one row before the next row, so
// a distant column in the same row beats the same column one row down.
GridPosition findFreePosition(const WidgetSpan& span, const GridPosition& preferred,
                              std::int64_t columnCount,
                              const std::vector<DashboardWidget>& widgets,
                              const std::string& placingId) {
    if (span.columns > columnCount || span.columns < 0 || span.rows < 0 ||
        span.rows > kMaxCoordinate) {
        return {};
    }
    std::vector<DashboardWidget> others;
    for (const DashboardWidget& widget : widgets) {
        // The widget being placed must not block itself, and widgets that can't be displayed hold
        // no space.
        if (widget.widgetId != placingId && isDisplayable(widget)) {
            others.push_back(widget);
        }
    }
    const std::set<GridPosition> occupied = occupiedCells(others, standardSpans(columnCount));
    std::vector<std::int64_t> columns;
    for (std::int64_t col = 0; col <= columnCount - span.columns; ++col) {
        columns.push_back(col);
    }
    // The stable sort keeps the lower column first on equal distance: for preferred column 2 of 0
    // to 4 the order is 2, 1, 3, 0, 4.
    std::stable_sort(columns.begin(), columns.end(), [&](std::int64_t a, std::int64_t b) {
        const auto distance = [&](std::int64_t col) {
            return col > preferred.col ? col - preferred.col : preferred.col - col;
        };
        return distance(a) < distance(b);
    });
    const auto tryRow = [&](std::int64_t row) -> std::optional<GridPosition> {
        for (const std::int64_t col : columns) {
            if (fits(occupied, col, row, span)) {
                return GridPosition{col, row};
            }
        }
        return std::nullopt;
    };
    // Bounds the row before distances are added to it and subtracted from it below.
    if (!sane(preferred.row, 0)) {
        return {};
    }
    for (std::int64_t d = 0; d < kSearchDistance; ++d) {
        std::vector<std::int64_t> rows;
        if (d == 0) {
            rows.push_back(preferred.row);
        } else {
            // The row below is tried before the row above: from row 3 the order is 3, 4, 2, 5, 1.
            // Downward rows end at kSearchDistance - 1, and rows above the grid are skipped.
            if (preferred.row + d <= kSearchDistance - 1) {
                rows.push_back(preferred.row + d);
            }
            rows.push_back(preferred.row - d);
        }
        for (const std::int64_t row : rows) {
            if (row < 0) {
                continue;
            }
            if (const auto found = tryRow(row)) {
                return *found;
            }
        }
    }
    return {};
}

// Works on a copy and returns only the widgets whose cell changed, the moved one included. An
// unknown id gives an empty list, as does a move that changes nothing.
std::vector<DashboardWidget> moveWidget(const std::string& widgetId, const GridPosition& target,
                                        const std::vector<DashboardWidget>& widgets,
                                        std::int64_t columnCount) {
    std::vector<DashboardWidget> list = widgets;
    const auto moved = std::find_if(list.begin(), list.end(), [&](const DashboardWidget& w) {
        return w.widgetId == widgetId;
    });
    if (moved == list.end()) {
        return {};
    }
    moved->column = target.col;
    moved->row = target.row;
    const SpanOf spanOf = standardSpans(columnCount);
    // The moved widget counts as settled from the start, so it keeps its target and the others
    // give way.
    std::set<std::string> settled = {widgetId};
    const auto overlapsAnother = [&](const DashboardWidget& widget) {
        const Rect rect = rectOf(widget, spanOf);
        if (!rect.valid()) {
            return false;
        }
        return std::any_of(list.begin(), list.end(), [&](const DashboardWidget& other) {
            if (other.widgetId == widget.widgetId || !isDisplayable(other)) {
                return false;
            }
            const Rect otherRect = rectOf(other, spanOf);
            return otherRect.valid() && rect.overlaps(otherRect);
        });
    };
    // Each pass settles one more widget id and settled ones are not picked again, so the loop ends
    // even when a widget finds no free cell. The overlap test is repeated on the current list
    // because earlier moves may have resolved or caused overlaps.
    for (;;) {
        const auto next = std::find_if(list.begin(), list.end(), [&](const DashboardWidget& w) {
            return !settled.contains(w.widgetId) && isDisplayable(w) && overlapsAnother(w);
        });
        if (next == list.end()) {
            break;
        }
        // The list already holds the new cells of the moved and settled widgets, so the search
        // avoids them.
        const GridPosition cell = findFreePosition(spanOf(*next), {next->column, next->row},
                                                   columnCount, list, next->widgetId);
        next->column = cell.col;
        next->row = cell.row;
        settled.insert(next->widgetId);
    }
    std::vector<DashboardWidget> changed;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The copy is never reordered, so equal indexes refer to the same widget.
        if (list[i].column != widgets[i].column || list[i].row != widgets[i].row) {
            changed.push_back(list[i]);
        }
    }
    return changed;
}

void reflowWidgets(std::vector<DashboardWidget>& widgets, std::int64_t columnCount) {
    const SpanOf spanOf = standardSpans(columnCount);
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        const WidgetSpan span = spanOf(widgets[i]);
        // The bounds test runs first, so the sum is not computed for an extreme column. Widgets
        // within the column limit keep their cells, whatever their row.
        if (!sane(widgets[i].column, span.columns) ||
            widgets[i].column + span.columns > columnCount) {
            std::vector<DashboardWidget> others = widgets;
            others.erase(others.begin() + static_cast<std::ptrdiff_t>(i));
            const GridPosition cell = firstFreePosition(span, columnCount, others);
            widgets[i].column = cell.col;
            widgets[i].row = cell.row;
        }
    }
}

void placeOnGrid(std::vector<DashboardWidget>& widgets, std::int64_t columnCount) {
    const std::int64_t columns = usableColumnCount(columnCount);
    const SpanOf spanOf = standardSpans(columns);
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        const WidgetSpan span = spanOf(widgets[i]);
        const DashboardWidget& widget = widgets[i];
        // Limits are compared by subtracting the span from the grid size, as adding it to an
        // extreme stored position could overflow.
        const bool inside = widget.column >= 0 && widget.row >= 0 &&
                            widget.column <= columns - span.columns &&
                            widget.row < kSearchRows && span.rows <= kSearchRows - widget.row;
        if (inside) {
            continue;
        }
        // Widgets repaired earlier in the loop are in this copy at their new cells, so a later
        // repair doesn't take the same place while free cells remain.
        std::vector<DashboardWidget> others = widgets;
        others.erase(others.begin() + static_cast<std::ptrdiff_t>(i));
        const GridPosition cell = firstFreePosition(span, columns, others);
        widgets[i].column = cell.col;
        widgets[i].row = cell.row;
    }
}

} // namespace GridPlacement

} // namespace tallyfern
