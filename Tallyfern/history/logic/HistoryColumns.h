#pragma once

// The widths of the history's year table columns. Each column has a least and an ideal width;
// the table shares its width out among them so that every column shows without a sideways
// scroll whenever the least widths fit.
//
// Policies:
// - Ideal widths when they fit; room beyond them is shared out in proportion to the ideal
//   widths (no column has a largest width), so the amounts keep their spacing in a wide table.
// - Between the least and the ideal total every column gives up the same share of its slack.
// - Below the least total every column keeps its least width and the table scrolls.
// - Whenever the least widths fit, the widths add up to exactly the room offered.
// Threads: pure functions; safe on any thread.

#include "Tallyfern/history/logic/HistoryYearRows.h"

#include <array>

namespace tallyfern {

struct HistoryColumnWidth {
    int least = 0;
    int ideal = 0;
};

using HistoryColumnWidths = std::array<int, kHistoryColumnCount>;

// Date 85/115, Net Worth 90/110, Investment, Income and Expenses 80/100.
[[nodiscard]] HistoryColumnWidth historyColumnWidth(HistoryColumn column);
// The sum of the least widths: the narrowest table that needs no sideways scroll.
[[nodiscard]] int historyColumnsLeastWidth();
// The widths of the columns, in column order, in a table whose rows are `room` wide.
[[nodiscard]] HistoryColumnWidths historyColumnWidths(int room);

} // namespace tallyfern
