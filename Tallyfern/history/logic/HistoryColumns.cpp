#include "Tallyfern/history/logic/HistoryColumns.h"

#include <algorithm>
#include <cstdint>

namespace tallyfern {
namespace {

constexpr std::array<HistoryColumnWidth, kHistoryColumnCount> kWidths = {{
    {85, 115}, // Date
    {90, 110}, // Net Worth
    {80, 100}, // Investment
    {80, 100}, // Income
    {80, 100}, // Expenses
}};

int sum(int HistoryColumnWidth::*field) {
    int total = 0;
    for (const auto& width : kWidths) {
        total += width.*field;
    }
    return total;
}

// Each column's base plus its share of `extra` by `weight`, rounded so that the shares add up to
// `extra` exactly: the running total is rounded, not each share.
HistoryColumnWidths share(int HistoryColumnWidth::*base, int extra,
                          int (*weight)(const HistoryColumnWidth&)) {
    std::int64_t weights = 0;
    for (const auto& width : kWidths) {
        weights += weight(width);
    }
    HistoryColumnWidths widths{};
    std::int64_t weightSoFar = 0;
    int given = 0;
    for (std::size_t column = 0; column < kWidths.size(); ++column) {
        weightSoFar += weight(kWidths[column]);
        const int due = weights > 0 ? static_cast<int>(extra * weightSoFar / weights) : 0;
        widths[column] = kWidths[column].*base + (due - given);
        given = due;
    }
    return widths;
}

} // namespace

HistoryColumnWidth historyColumnWidth(HistoryColumn column) {
    return kWidths[static_cast<std::size_t>(column)];
}

int historyColumnsLeastWidth() {
    return sum(&HistoryColumnWidth::least);
}

HistoryColumnWidths historyColumnWidths(int room) {
    const int least = sum(&HistoryColumnWidth::least);
    const int ideal = sum(&HistoryColumnWidth::ideal);
    if (room >= ideal) {
        return share(&HistoryColumnWidth::ideal, room - ideal,
                     [](const HistoryColumnWidth& width) { return width.ideal; });
    }
    return share(&HistoryColumnWidth::least, std::max(0, room - least),
                 [](const HistoryColumnWidth& width) { return width.ideal - width.least; });
}

} // namespace tallyfern
