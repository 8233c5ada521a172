/*
 * Keeps editable copies of a dashboard's name, symbol, colour and layout beside the record it was
 * opened with, and turns them into one update on saving. The opened record never changes, so the
 * column count is always compared with the one before editing. Separately, LayoutMiniature::make
 * computes the rectangles for a scaled drawing of a layout, using fixed sample cards.
 */
#include "Tallyfern/dashboard/logic/DashboardEditorSheetModel.h"

#include <set>

namespace tallyfern {
namespace {

struct SampleCard {
    std::int64_t col, row, colSpan, rowSpan;
};

// The small set fills columns 0 to 3 and the large one columns 0 to 5. Both reach row 3 and are
// not clipped, so the drawing needs at least 4 rows.
const std::vector<SampleCard>& sampleCards(std::int64_t columns) {
    static const std::vector<SampleCard> small = {{0, 0, 2, 2}, {2, 0, 1, 1}, {3, 0, 1, 1},
                                                  {2, 1, 1, 1}, {0, 2, 1, 1}, {1, 2, 1, 1},
                                                  {2, 2, 1, 1}, {3, 2, 1, 1}, {0, 3, 1, 1}};
    static const std::vector<SampleCard> large = {
        {0, 0, 1, 1}, {1, 0, 1, 1}, {2, 0, 2, 2}, {4, 0, 1, 1}, {5, 0, 1, 1}, {0, 1, 1, 1},
        {1, 1, 1, 1}, {4, 1, 1, 1}, {0, 2, 1, 1}, {1, 2, 1, 1}, {2, 2, 1, 1}, {3, 2, 1, 1},
        {4, 2, 1, 1}, {5, 2, 1, 1}, {0, 3, 1, 1}, {1, 3, 1, 1}};
    return columns < 6 ? small : large;
}

bool isTrimmed(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

// The public fields are declared before m_dashboard and so are initialised first; the copies are
// taken before the record is moved from. Declaring m_dashboard earlier would break this.
DashboardEditorSheetModel::DashboardEditorSheetModel(Dashboard dashboard)
    : name(dashboard.name), symbol(dashboard.symbol), color(dashboard.color),
      layout(dashboard.layout), m_dashboard(std::move(dashboard)) {}

// A name of only spaces and tabs makes begin meet end and gives an empty text, which canSave()
// refuses.
std::string DashboardEditorSheetModel::trimmedName() const {
    std::size_t begin = 0;
    std::size_t end = name.size();
    while (begin < end && isTrimmed(name[begin])) {
        ++begin;
    }
    while (end > begin && isTrimmed(name[end - 1])) {
        --end;
    }
    return name.substr(begin, end - begin);
}

bool DashboardEditorSheetModel::showsRepositionNote() const {
    return columnCountOf(layout) < m_dashboard.columnCount;
}

std::optional<StoreWrites> DashboardEditorSheetModel::saveWrites() const {
    if (!canSave()) {
        return std::nullopt;
    }
    // Starting from the whole record keeps the fields that the sheet does not edit.
    Dashboard saved = m_dashboard;
    saved.name = trimmedName();
    saved.symbol = symbol;
    saved.color = color;
    saved.layout = layout;
    saved.columnCount = columnCountOf(layout);
    // Only a shrinking grid needs a reflow, such as 6 columns to 4. This is the same condition as
    // in showsRepositionNote, so keep the two in step.
    if (saved.columnCount < m_dashboard.columnCount) {
        GridPlacement::reflowWidgets(saved.widgets, saved.columnCount);
    }
    return StoreWrites{DashboardWrite::UpdateDashboard{saved}};
}

LayoutMiniature LayoutMiniature::make(const DashboardLayoutConfig& config, double frameWidth,
                                      double frameHeight, double referenceWidth,
                                      std::int64_t rows, double spacingMultiplier) {
    LayoutMiniature m;
    // With the default sizes the scale is 120 / 1200 = 0.1, so a spacing of 10 becomes a gap of 10
    // * 0.1 * 3 = 3. The corner radius is scaled without the multiplier.
    const double scale = frameWidth / referenceWidth;
    m.gap = config.spacing * scale * spacingMultiplier;
    m.inset = config.horizontalPadding * scale * spacingMultiplier;
    // The width is always that of a six-column grid (6 cells, 5 gaps), whatever the layout's own
    // count. A four-column layout therefore has fewer cells instead of wider ones, and the room
    // left over is split evenly by m.left.
    m.cellWidth = (frameWidth - 2 * m.inset - 5 * m.gap) / 6;
    m.cellHeight = config.rowAspectRatio * m.cellWidth;
    m.cornerRadius = config.cardCornerRadius * scale;
    m.columns = std::max<std::int64_t>(config.defaultColumnCount, 1);
    const auto n = static_cast<double>(m.columns);
    const auto r = static_cast<double>(rows);
    m.left = (frameWidth - ((n - 1) * m.gap + n * m.cellWidth)) / 2;
    m.top = (frameHeight - ((r - 1) * m.gap + r * m.cellHeight)) / 2;
    const auto rectAt = [&](std::int64_t col, std::int64_t row, std::int64_t colSpan,
                            std::int64_t rowSpan) {
        // A span also covers the gaps inside it: 2 columns are 2 cell widths plus 1 gap.
        return GridRect{m.left + static_cast<double>(col) * (m.cellWidth + m.gap),
                        m.top + static_cast<double>(row) * (m.cellHeight + m.gap),
                        static_cast<double>(colSpan - 1) * m.gap +
                            static_cast<double>(colSpan) * m.cellWidth,
                        static_cast<double>(rowSpan - 1) * m.gap +
                            static_cast<double>(rowSpan) * m.cellHeight};
    };
    // Each cell under a card is marked, four for a 2 by 2 card, so that no free cell is outlined
    // beneath it.
    std::set<GridPosition> occupied;
    for (const SampleCard& card : sampleCards(m.columns)) {
        for (std::int64_t c = 0; c < card.colSpan; ++c) {
            for (std::int64_t rr = 0; rr < card.rowSpan; ++rr) {
                occupied.insert({card.col + c, card.row + rr});
            }
        }
        m.cards.push_back(rectAt(card.col, card.row, card.colSpan, card.rowSpan));
    }
    for (std::int64_t row = 0; row < rows; ++row) {
        for (std::int64_t col = 0; col < m.columns; ++col) {
            if (!occupied.contains({col, row})) {
                m.freeCells.push_back(rectAt(col, row, 1, 1));
            }
        }
    }
    return m;
}

} // namespace tallyfern
