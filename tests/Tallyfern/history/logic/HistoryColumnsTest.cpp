/*
 * Checks how the history table's width is divided among its columns. A table of worked cases fixes
 * the exact widths, and a sweep over many widths checks that no pixel is lost and no column falls
 * below its least width.
 */
#include "Tallyfern/history/logic/HistoryColumns.h"

#include <gtest/gtest.h>

#include <numeric>

namespace tallyfern {
namespace {

int total(const HistoryColumnWidths& widths) {
    return std::accumulate(widths.begin(), widths.end(), 0);
}

TEST(HistoryColumnsTest, TheRoomIsSharedOutBetweenTheLeastAndTheIdealWidths) {
    struct Case {
        const char* name;
        int room;
        HistoryColumnWidths widths;
    };
    // The least widths add up to 415 and the ideal ones to 525, a slack of 110. A room of 470
    // hands out 55, half of it, so the first column gets 85 + 15 = 100.
    const Case cases[] = {
        {"too narrow: least widths, the table scrolls", 300, {85, 90, 80, 80, 80}},
        {"exactly the least widths", 415, {85, 90, 80, 80, 80}},
        {"halfway: each column gives up half its slack", 470, {100, 100, 90, 90, 90}},
        {"one pixel short of ideal", 524, {114, 110, 100, 100, 100}},
        {"exactly the ideal widths", 525, {115, 110, 100, 100, 100}},
        {"twice the ideal: shared by the ideal widths", 1050, {230, 220, 200, 200, 200}},
        {"the window's first size beside the history inspector", 444, {92, 96, 85, 85, 86}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(historyColumnWidths(c.room), c.widths);
    }
}

TEST(HistoryColumnsTest, EveryRoomTheLeastWidthsFitIsFilledExactly) {
    EXPECT_EQ(historyColumnsLeastWidth(), 415);
    // The sweep starts at the least total, since a narrower room keeps the least widths and cannot
    // match their sum.
    for (int room = historyColumnsLeastWidth(); room < 2000; ++room) {
        const HistoryColumnWidths widths = historyColumnWidths(room);
        ASSERT_EQ(total(widths), room) << room;
        for (std::size_t column = 0; column < kHistoryColumnCount; ++column) {
            ASSERT_GE(widths[column], historyColumnWidth(static_cast<HistoryColumn>(column)).least)
                << room;
        }
    }
}

} // namespace
} // namespace tallyfern
