/*
 * Checks, mostly through tables of cases, how dashboard widgets get their cells, how cells become
 * rectangles, and what the editing overlay and card shapes show. Widgets are built by the small
 * helpers below, passed to the placement functions, and compared by cell. The geometry tests turn
 * spans and columns into sizes, while the overlay tests build a model from one input and then aim
 * points at it. A column comes before a row in cell literals, and both count from zero.
 */
#include "Tallyfern/dashboard/logic/GridGeometry.h"
#include "Tallyfern/dashboard/logic/GridPlacement.h"

#include <gtest/gtest.h>

#include <limits>

namespace tallyfern {
namespace {

using namespace GridPlacement;

} // namespace

// GoogleTest finds this by argument-dependent lookup, which does not look inside an unnamed
// namespace, so it stands between the two unnamed blocks. With it a failed comparison prints the
// cell as (col, row).
void PrintTo(const GridPosition& cell, std::ostream* out) {
    *out << "(" << cell.col << ", " << cell.row << ")";
}

namespace {

// Kind and size are plain strings, so a test can also build widgets with a kind or size that the
// grid does not know, such as "taxes" or "huge".
DashboardWidget widget(const std::string& id, const std::string& type, const std::string& size,
                       std::int64_t col, std::int64_t row) {
    DashboardWidget made = DashboardWidget::make("d", type, size, std::nullopt, std::nullopt,
                                                 std::nullopt, std::nullopt, col, row);
    // The id is set after construction so that tests can name a widget in their expectations and
    // in calls that take an id.
    made.widgetId = id;
    return made;
}

DashboardWidget small(const std::string& id, std::int64_t col, std::int64_t row) {
    return widget(id, "netWorth", "small", col, row);
}

// Every cell of rows [from, to) filled with small widgets.
std::vector<DashboardWidget> fullRows(std::int64_t columns, std::int64_t from, std::int64_t to) {
    // Ids follow the pattern f<column>_<row>, so "f1_11" is the widget at column 1, row 11. A
    // later test removes a widget by such an id, so the pattern must stay as it is.
    std::vector<DashboardWidget> widgets;
    for (std::int64_t r = from; r < to; ++r) {
        for (std::int64_t c = 0; c < columns; ++c) {
            widgets.push_back(small("f" + std::to_string(c) + "_" + std::to_string(r), c, r));
        }
    }
    return widgets;
}

// The scan goes along a row before it goes down. (0, 0) is both a real answer and the answer when
// nothing fits, so a caller cannot tell the two apart from the result alone.
TEST(GridPlacement, FirstFreePositionInReadingOrder) {
    struct Case {
        const char* name;
        WidgetSpan span;
        std::int64_t columns;
        std::vector<DashboardWidget> widgets;
        GridPosition expected;
    };
    // With rows 0 to 99 full, row 100 would be free, yet (0, 0) is expected, which shows that the
    // search is bounded. The fullWidth chart is two rows high, so the next free cell is (0, 2). A
    // two-wide span between widgets at columns 0 and 3 starts at column 1. Unlike in
    // findFreePosition below, a widget of an unregistered kind does block here.
    const Case kCases[] = {
        {"empty grid", {1, 1}, 6, {}, {0, 0}},
        {"beside a large widget", {1, 1}, 6, {widget("l", "allocation", "large", 0, 0)}, {2, 0}},
        {"wider than the grid", {2, 1}, 1, {}, {0, 0}},
        {"every row full", {1, 1}, 4, fullRows(4, 0, 100), {0, 0}},
        {"a widget beyond the last column blocks nothing", {1, 1}, 6, {small("x", 7, 0)}, {0, 0}},
        {"reading order beats nearness", {2, 1}, 4,
         {small("a", 0, 0), small("b", 3, 0)}, {1, 0}},
        {"a fullWidth widget spans the grid", {1, 1}, 4,
         {widget("p", "projectionChart", "fullWidth", 0, 0)}, {0, 2}},
        {"an unknown size blocks one cell", {1, 1}, 2, {widget("u", "notes", "huge", 0, 0)},
         {1, 0}},
        {"an unregistered kind still blocks", {1, 1}, 2, {widget("t", "taxes", "small", 0, 0)},
         {1, 0}},
        {"zero columns: no room", {1, 1}, 0, {}, {0, 0}},
        {"a zero span fits at once", {0, 1}, 3, {small("a", 0, 0)}, {0, 0}},
        {"a damaged huge position is ignored", {1, 1}, 2,
         {small("h", std::numeric_limits<std::int64_t>::max(), 0)}, {0, 0}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(firstFreePosition(c.span, c.columns, c.widgets), c.expected);
    }
}

// The search starts at a preferred cell and tries the whole of its row, nearest column first,
// before another row. Widgets with an unsupported size or an unregistered kind do not block here,
// and neither does the one being placed, "me".
TEST(GridPlacement, FindFreePositionSearchesRowsFirst) {
    struct Case {
        const char* name;
        GridPosition preferred;
        std::vector<DashboardWidget> widgets;
        GridPosition expected;
    };
    std::vector<DashboardWidget> rowFiveFull = fullRows(6, 5, 6);
    rowFiveFull.push_back(small("above", 0, 4)); // (3, 4) stays free
    // With (2, 0) taken, columns 1 and 3 are equally near and the lower one wins. With row 5 full,
    // (3, 6) and (3, 4) are both free and one row away, and the row below is taken first.
    const Case kCases[] = {
        {"a free cell beside beats one below", {3, 5}, {small("a", 3, 5)}, {2, 5}},
        {"a full row sends it below before above", {3, 5}, rowFiveFull, {3, 6}},
        {"equal distance: the lower column", {2, 0}, {small("a", 2, 0)}, {1, 0}},
        {"the widget being placed is not in the way", {0, 0}, {small("me", 0, 0)}, {0, 0}},
        {"an unsupported size is not in the way", {0, 0},
         {widget("w", "marketMovers", "wide", 0, 0)}, {0, 0}},
        {"an unregistered kind is not in the way", {0, 0},
         {widget("t", "taxes", "small", 0, 0)}, {0, 0}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(findFreePosition({1, 1}, c.preferred, 6, c.widgets, "me"), c.expected);
    }
}

TEST(GridPlacement, FindFreePositionNeverGoesBelowAFarPreferredRow) {
    // Rows 11 to 60 full: preferring row 60 it tries 60, 59, ... 11 and never row 61.
    const auto widgets = fullRows(2, 11, 61);
    // Rows 0 to 10 are empty, yet the result is (0, 0) and not the nearer (0, 10): the search
    // around the preferred row has ended at row 11 by then.
    EXPECT_EQ(findFreePosition({1, 1}, {0, 60}, 2, widgets, "me"), (GridPosition{0, 0}));
    auto withGap = widgets;
    // Opening one cell in row 11, the last row tried, proves that the bound includes that row: (1,
    // 11) is found 49 rows above the preferred one.
    std::erase_if(withGap, [](const DashboardWidget& w) { return w.widgetId == "f1_11"; });
    EXPECT_EQ(findFreePosition({1, 1}, {0, 60}, 2, withGap, "me"), (GridPosition{1, 11}));
}

// The moved widget takes its target, and each widget it overlaps looks for a new cell near its old
// one. Only widgets whose cell changed are returned, so a move onto the same cell or with an
// unknown id gives an empty list.
TEST(GridPlacement, MoveWidgetPushesOverlapsAside) {
    struct Case {
        const char* name;
        std::vector<DashboardWidget> widgets;
        std::string moving;
        GridPosition target;
        std::vector<std::pair<std::string, GridPosition>> changed;
    };
    // In the first case "b" is pushed from (1, 0) to (0, 0), the cell "a" has just left. In the
    // medium case "m" covers columns 0 and 1, so "a" goes to column 2, and "b" then finds only
    // column 3 free in that row. In the last case "a" ends up on the same cell as the unregistered
    // widget.
    const Case kCases[] = {
        {"onto another small widget", {small("a", 0, 0), small("b", 1, 0)}, "a", {1, 0},
         {{"a", {1, 0}}, {"b", {0, 0}}}},
        {"onto its own cell", {small("a", 0, 0), small("b", 1, 0)}, "a", {0, 0}, {}},
        {"an id not in the list", {small("a", 0, 0)}, "zz", {1, 0}, {}},
        {"an empty list", {}, "a", {0, 0}, {}},
        {"a medium across two smalls pushes both",
         {small("a", 0, 0), small("b", 1, 0), widget("m", "netWorth", "medium", 0, 1)}, "m",
         {0, 0},
         // Each is pushed along its own row first.
         {{"a", {2, 0}}, {"b", {3, 0}}, {"m", {0, 0}}}},
        {"an unregistered kind is neither moved nor in the way",
         {small("a", 0, 0), widget("t", "taxes", "small", 1, 0)}, "a", {1, 0}, {{"a", {1, 0}}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const auto changed = moveWidget(c.moving, c.target, c.widgets, 4);
        // The vectors are compared element by element, so the order counts too: the changed
        // widgets come back in the order of the input list, with "m" last although it is the one
        // being moved.
        std::vector<std::pair<std::string, GridPosition>> got;
        for (const DashboardWidget& w : changed) {
            got.push_back({w.widgetId, {w.column, w.row}});
        }
        EXPECT_EQ(got, c.changed);
    }
}

// Going down to four columns, only "edge" at column 5 is outside. The others keep their cells, and
// the list is changed in place without being reordered, so the checks can use indexes.
TEST(GridPlacement, ReflowMovesOnlyWhatNoLongerFits) {
    std::vector<DashboardWidget> widgets = {
        widget("full", "projectionChart", "fullWidth", 0, 0),
        widget("medium", "netWorth", "medium", 2, 2),
        small("edge", 5, 2),
        small("left", 0, 2),
    };
    // "left" comes after "edge" in the list, yet its cell (0, 2) is already respected when "edge"
    // is placed. Placing widgets strictly one by one in list order would put "edge" on that cell.
    reflowWidgets(widgets, 4);
    EXPECT_EQ((GridPosition{widgets[0].column, widgets[0].row}), (GridPosition{0, 0}));
    EXPECT_EQ((GridPosition{widgets[1].column, widgets[1].row}), (GridPosition{2, 2}));
    // The first free cell in reading order among the others: row 2 holds "left" and "medium".
    EXPECT_EQ((GridPosition{widgets[2].column, widgets[2].row}), (GridPosition{1, 2}));
    EXPECT_EQ((GridPosition{widgets[3].column, widgets[3].row}), (GridPosition{0, 2}));
}

// A damaged document's cells: a widget outside the grid goes to the first free cell as it is
// read; one inside stays, even far down within the rows a placement searches.
TEST(GridPlacement, WidgetsOutsideTheGridArePlacedOnReading) {
    constexpr std::int64_t kLast = std::numeric_limits<std::int64_t>::max();
    // Every widget that has to be placed lands on (1, 0), because "first" holds (0, 0). Row
    // kSearchRows - 1 is the last one kept. Adding even one to a column of kLast would overflow
    // std::int64_t, so the range check has to hold at that limit as well.
    const struct {
        const char* name;
        std::int64_t column, row;
        GridPosition placed;
    } cases[] = {
        {"inside", 3, 7, {3, 7}},
        {"the last searched row", 0, kSearchRows - 1, {0, kSearchRows - 1}},
        {"a row far below", 2, 200'000, {1, 0}},
        {"a row near the largest integer", 2, kLast - 1, {1, 0}},
        {"a negative row", 2, -3, {1, 0}},
        {"a negative column", -1, 4, {1, 0}},
        {"beyond the last column", 4, 1, {1, 0}},
        {"a column near the largest integer", kLast, 1, {1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<DashboardWidget> widgets = {small("first", 0, 0), small("read", c.column, c.row)};
        placeOnGrid(widgets, 4);
        EXPECT_EQ((GridPosition{widgets[0].column, widgets[0].row}), (GridPosition{0, 0}));
        EXPECT_EQ((GridPosition{widgets[1].column, widgets[1].row}), c.placed);
    }
}

// Six columns with five gaps of 10 leave (800 - 50) / 6 = 125 for a cell, and a row is 0.8 of
// that, 100 high.
TEST(GridGeometry, WorkedExample) {
    const DashboardLayoutConfig config;
    const auto result = GridGeometry::computePlacements({{2, 1, 2, 2}}, 800, 6, config, 4);
    EXPECT_DOUBLE_EQ(result.cellWidth, 125);
    EXPECT_DOUBLE_EQ(result.rowHeight, 100);
    EXPECT_EQ(result.placements[0].col, 2);
    // Steps between cells are 135 across and 110 down, so column 2, row 1 starts at (270, 110). A
    // span includes its inner gap: 2 * 125 + 10 = 260 wide and 2 * 100 + 10 = 210 high.
    EXPECT_EQ(result.rectOf(result.placements[0], config.spacing), (GridRect{270, 110, 260, 210}));
    // The item covers rows 1 and 2, so totalRows is 3. The last argument of 4 raises only the
    // height: 4 * 100 + 3 * 10 = 430.
    EXPECT_EQ(result.totalRows, 3);
    EXPECT_DOUBLE_EQ(result.height, 430);

    // With no items and no minimum rows the height is 0, although counting one gap fewer than rows
    // would give a negative number.
    const auto wide = GridGeometry::computePlacements({}, 1200, 6, config, 0);
    EXPECT_NEAR(wide.cellWidth, 191.67, 0.01);
    EXPECT_NEAR(wide.rowHeight, 153.33, 0.01);
    EXPECT_DOUBLE_EQ(wide.height, 0);
}

// Spans are fitted first, to at least 1 and at most the column count, and the column is then moved
// left until the span fits. Cells left of or above the grid are not pulled in.
TEST(GridGeometry, PlacementsClampSpansAndColumns) {
    struct Case {
        const char* name;
        GridItem item;
        std::int64_t columns;
        GridPlacementResult::Placement expected;
    };
    // Column 5 with a span of 2 in six columns becomes 6 - 2 = 4. A span of 8 narrows to 6, which
    // leaves column 0 as the only start. The leading 0 in each expected placement is not compared
    // below.
    const Case kCases[] = {
        {"defaults", {}, 6, {0, 0, 0, 1, 1}},
        {"zero spans count as one", {1, 1, 0, -2}, 6, {0, 1, 1, 1, 1}},
        {"a span past the edge moves left", {5, 0, 2, 1}, 6, {0, 4, 0, 2, 1}},
        {"a span wider than the grid narrows", {3, 0, 8, 1}, 6, {0, 0, 0, 6, 1}},
        {"negative cells stay", {-1, -3, 1, 1}, 6, {0, -1, -3, 1, 1}},
        {"a column count below one counts as one", {2, 0, 3, 1}, 0, {0, 0, 0, 1, 1}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const auto result =
            GridGeometry::computePlacements({c.item}, 800, c.columns, DashboardLayoutConfig{}, 0);
        const auto& p = result.placements.at(0);
        EXPECT_EQ(p.col, c.expected.col);
        EXPECT_EQ(p.row, c.expected.row);
        EXPECT_EQ(p.colSpan, c.expected.colSpan);
        EXPECT_EQ(p.rowSpan, c.expected.rowSpan);
        // The item at row -3 ends above the grid, and the row count must still not fall below
        // zero.
        EXPECT_GE(result.totalRows, 0);
    }
    // At a width of 20 the five gaps alone need 50, so the cell width stops at 1 instead of
    // turning negative, and the row height follows as 0.8.
    const auto tiny = GridGeometry::computePlacements({}, 20, 6, DashboardLayoutConfig{}, 1);
    EXPECT_DOUBLE_EQ(tiny.cellWidth, 1);
    EXPECT_DOUBLE_EQ(tiny.rowHeight, 0.8);
}

TEST(GridGeometry, FrameWidthStaysBetweenNarrowestAndWidest) {
    const DashboardLayoutConfig config;
    // 6 columns: narrowest 800, widest 1250; padding 32 on each side.
    EXPECT_DOUBLE_EQ(GridGeometry::gridFrameWidth(500, 6, config), 800);
    // Between the limits the width is the available space less both paddings: 1000 - 64 = 936. A
    // width of 500 would leave 436, so the narrowest limit applies and the frame is wider than the
    // space it was given.
    EXPECT_DOUBLE_EQ(GridGeometry::gridFrameWidth(1000, 6, config), 936);
    EXPECT_DOUBLE_EQ(GridGeometry::gridFrameWidth(3000, 6, config), 1250);
}

// Cells are 100 by 80 with a spacing of 10, so columns start 110 apart and rows 90 apart. Editing
// is on and no move is under way; each test changes only the fields it is about.
GridOverlayInput overlayInput(std::int64_t rows) {
    GridOverlayInput input;
    input.columns = 4;
    input.totalRows = rows;
    input.columnWidth = 100;
    input.rowHeight = 80;
    input.spacing = 10;
    input.isEditing = true;
    return input;
}

// Outlines cover every cell, 4 * 3 = 12, while buttons appear only on the free ones, 12 - 2 = 10,
// in reading order.
TEST(GridOverlay, AddButtonsOnEmptyCells) {
    GridOverlayInput input = overlayInput(3);
    input.occupiedCells = {{0, 0}, {1, 0}};
    auto model = GridOverlayModel::make(input);
    EXPECT_EQ(model.outlines.size(), 12u);
    EXPECT_EQ(model.addButtons.size(), 10u);
    EXPECT_EQ(model.addButtons.front(), (GridPosition{2, 0}));

    input.offersAdd = false;
    EXPECT_TRUE(GridOverlayModel::make(input).addButtons.empty());

    // Even without rows, buttons are offered for one row, so an empty dashboard can still be added
    // to: 4 cells less the occupied one make 3.
    GridOverlayInput noRows = overlayInput(0);
    noRows.occupiedCells = {{0, 0}};
    model = GridOverlayModel::make(noRows);
    EXPECT_TRUE(model.outlines.empty());
    EXPECT_EQ(model.addButtons.size(), 3u);

    GridOverlayInput idle = overlayInput(3);
    idle.isEditing = false;
    model = GridOverlayModel::make(idle);
    EXPECT_TRUE(model.outlines.empty() && model.addButtons.empty() && model.candidates.empty());
}

// A candidate is a top-left cell where the selected span fits across the columns, other than the
// widget's present cell. Rows are less strict: a candidate in the last row may reach one row past
// the grid.
TEST(GridOverlay, MoveCandidatesAndHitRule) {
    GridOverlayInput input = overlayInput(3);
    input.isMoving = true;
    input.selectedSpan = WidgetSpan{2, 2};
    input.selectedWidgetPosition = GridPosition{0, 0};
    const auto model = GridOverlayModel::make(input);
    // A span of 2 in four columns can start at columns 0 to 2, which over three rows gives nine
    // cells, less the widget's own (0, 0).
    const std::vector<GridPosition> expected = {{1, 0}, {2, 0}, {0, 1}, {1, 1},
                                                {2, 1}, {0, 2}, {1, 2}, {2, 2}};
    EXPECT_EQ(model.candidates, expected);
    // The highlight is the union of all the cells the candidates would cover, columns 0 to 3 and
    // rows 0 to 3. Only the excluded candidate at (0, 0) would reach cell (0, 0), so 15 of 16
    // remain.
    EXPECT_EQ(model.highlightedCells.size(), 15u);
    EXPECT_FALSE(model.highlightedCells.contains({0, 0}));
    EXPECT_TRUE(model.highlightedCells.contains({3, 3}));

    struct Hit {
        const char* name;
        GridPosition cell;
        std::optional<GridPosition> target;
    };
    // A cell that is itself a candidate wins over others covering it. Cell (3, 2) cannot start a
    // span of 2, and both (2, 1) and (2, 2) cover it; the one in the same row is chosen.
    const Hit kHits[] = {
        {"cell (3, 2) places at (2, 2)", {3, 2}, GridPosition{2, 2}},
        {"cell (1, 1) is its own candidate", {1, 1}, GridPosition{1, 1}},
        {"cell (0, 0) reaches nothing", {0, 0}, std::nullopt},
    };
    for (const Hit& h : kHits) {
        SCOPED_TRACE(h.name);
        // Aiming at the centre of the cell keeps the point clear of the gaps, where the result
        // depends on whether a target spans the gap.
        const GridRect cell = GridOverlayModel::cellRect(input, h.cell);
        EXPECT_EQ(model.hitTarget(input, cell.x + cell.width / 2, cell.y + cell.height / 2),
                  h.target);
    }
    // The gap between cells that no target spans: right of column 0 in row 0.
    EXPECT_EQ(model.hitTarget(input, 105, 40), std::nullopt);

    // A span of 3 cannot start anywhere in two columns, so there is neither a candidate nor a
    // highlighted cell.
    GridOverlayInput tooWide = overlayInput(3);
    tooWide.columns = 2;
    tooWide.isMoving = true;
    tooWide.selectedSpan = WidgetSpan{3, 1};
    EXPECT_TRUE(GridOverlayModel::make(tooWide).candidates.empty());
    EXPECT_TRUE(GridOverlayModel::make(tooWide).highlightedCells.empty());

    // A move without a selected span draws nothing, not even the outlines that editing would
    // otherwise show.
    GridOverlayInput noSpan = overlayInput(3);
    noSpan.isMoving = true;
    EXPECT_TRUE(GridOverlayModel::make(noSpan).outlines.empty());
}

// Radius and fold are each limited to half the shorter side, and the inset is taken off the radius
// only, stopping at zero.
TEST(GridCard, DogEarShape) {
    struct Case {
        const char* name;
        double width, height, radius, fold, inset;
        double expectedRadius, expectedFold;
    };
    // On a card 20 high both limits are 20 / 2 = 10. An inset of 0.75 turns a radius of 14 into
    // 13.25 and leaves the fold at 12. The collapsed card has a fold of 0, not 0.5, because the
    // limit comes from the rectangle left after the inset.
    const Case kCases[] = {
        {"the defaults on a 200 by 160 card", 200, 160, 14, 12, 0, 14, 12},
        {"a card 20 high halves both", 200, 20, 14, 12, 0, 10, 10},
        {"the border's inset reduces the radius, not the cut", 200, 160, 14, 12, 0.75, 13.25, 12},
        {"a negative radius counts as zero", 200, 160, -5, 12, 0, 0, 12},
        {"an inset beyond the radius counts as zero", 200, 160, 1, 12, 2, 0, 12},
        {"a collapsed card", 1, 1, 14, 12, 1, 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const DogEarShape shape = dogEarShape(c.width, c.height, c.radius, c.fold, c.inset);
        EXPECT_DOUBLE_EQ(shape.radius, c.expectedRadius);
        EXPECT_DOUBLE_EQ(shape.fold, c.expectedFold);
        EXPECT_GE(shape.rect.width, 0);
    }
}

// The current day is passed in, so the results do not depend on the clock. An item counts as
// missing only when the shown day is in the past and the scope's items do not include its id.
TEST(GridCard, StyleByDayItemAndKind) {
    const Day today(2026, 3, 14);
    WidgetScopeData scope;
    // "here" is the only item in the scope, so a widget pointing at "gone" finds nothing whatever
    // the day.
    scope.allItems.push_back(std::make_shared<const ItemSnapshot>(ItemSnapshot::balance(
        "here", "Here", ItemSubtype::checking, Currency::USD, today, 1)));
    struct Case {
        const char* name;
        const char* type;
        std::optional<std::string> itemId;
        Day day;
        DashboardCardStyle style;
    };
    const Day past(2026, 1, 1);
    const Case kCases[] = {
        {"today's notes are dashed", "notes", std::nullopt, today, DashboardCardStyle::dashed},
        {"notes of a past day are dashed", "notes", std::nullopt, past,
         DashboardCardStyle::dashed},
        {"a kind that follows the day is plain today", "cash", std::nullopt, today,
         DashboardCardStyle::normal},
        {"a past day missing the item", "item", std::string("gone"), past,
         DashboardCardStyle::missingHistoricalItem},
        {"a past day with the item", "item", std::string("here"), past,
         DashboardCardStyle::normal},
        {"today never misses an item", "item", std::string("gone"), today,
         DashboardCardStyle::normal},
        {"a missing item wins over live-only", "expenseLog", std::string("gone"), past,
         DashboardCardStyle::missingHistoricalItem},
        {"an unregistered kind", "taxes", std::nullopt, past, DashboardCardStyle::normal},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // One scope serves all cases and only its day changes, so it has to be set before each
        // call to cardStyle.
        scope.day = c.day;
        DashboardWidget w = widget("w", c.type, "small", 0, 0);
        w.itemId = c.itemId;
        EXPECT_EQ(cardStyle(w, scope, today), c.style);
    }
}

} // namespace
} // namespace tallyfern
