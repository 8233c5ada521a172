/*
 * Checks the pure arithmetic and text form of a window's kept frame, with no window opened: a
 * frame goes to text and back, a document path becomes a storage key, and a size or position is
 * fitted to a screen. The cases are tables, so a new rule is mostly a new row.
 */
#include "Tallyfern/app/logic/WindowFrame.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

TEST(WindowFrameTest, TheStoredTextReadsBackAndAnythingElseIsRefused) {
    for (const WindowFrame& frame :
         {WindowFrame{-20, 35, 1200, 780}, WindowFrame{-20, 35, 1200, 780, true}}) {
        EXPECT_EQ(WindowFrames::parse(WindowFrames::text(frame)), frame);
    }
    EXPECT_EQ(WindowFrames::text({10, 20, 800, 600, true}), "10 20 800 600 maximized");
    // Parsing is strict: a zero or negative size, a number too large, a doubled or trailing space,
    // or an unknown last word refuses the whole text, and no part of it is used.
    for (const char* damaged :
         {"", "1 2 3", "1 2 3 4 5", "1 2 0 4", "1 2 3 -4", "a b c d", "1,2,3,4", "1 2 3 4 ",
          "99999999999 2 3 4", " maximized", "1 2 3 maximized", "1 2 3 4 maximized ",
          "1 2 3 4  maximized", "1 2 3 4 minimized"}) {
        SCOPED_TRACE(damaged);
        EXPECT_EQ(WindowFrames::parse(damaged), std::nullopt);
    }
}

TEST(WindowFrameTest, EachDocumentHasItsOwnKey) {
    const std::string a = WindowFrames::key("/home/ann/Household.tallyfern");
    EXPECT_EQ(a, WindowFrames::key("/home/ann/Household.tallyfern"));
    EXPECT_NE(a, WindowFrames::key("/home/ann/Holiday.tallyfern"));
    EXPECT_EQ(a.find('/'), std::string::npos);
}

TEST(WindowFrameTest, AFirstWindowIsWideEnoughForItsContentWhenTheScreenHasRoom) {
    const struct {
        int content, available, width;
    } cases[] = {
        {1130, 1920, 1130}, // the dashboard's narrowest grid beside the sidebar
        {900, 1920, 1000},  // never below the base width
        {1130, 1024, 1024}, // as wide as the screen allows
        {1130, 800, 1000},  // a small screen keeps the base width; the grid scrolls
    };
    // The expected width is the smaller of content and available, but at least 1000: 1130 on 1024
    // gives 1024, while 1130 on 800 gives 1000.
    for (const auto& c : cases) {
        EXPECT_EQ(WindowFrames::firstWidth(c.content, c.available), c.width)
            << c.content << " on " << c.available;
    }
}

TEST(WindowFrameTest, AKeptFrameIsBroughtBackOntoTheScreen) {
    const WindowFrame screen{0, 0, 1280, 800};
    const struct {
        const char* name;
        WindowFrame kept, shown;
    } cases[] = {
        {"on screen", {100, 50, 1000, 700}, {100, 50, 1000, 700}},
        {"off the right edge", {900, 50, 1000, 700}, {280, 50, 1000, 700}},
        {"above the top", {100, -300, 1000, 700}, {100, 0, 1000, 700}},
        {"on a screen no longer there", {3000, 2000, 1000, 700}, {280, 100, 1000, 700}},
        {"larger than the screen", {-50, -50, 2000, 1200}, {0, 0, 1280, 800}},
        {"below the minimum", {10, 10, 100, 80}, {10, 10, 706, 400}},
        {"maximized, off the edge", {900, 50, 1000, 700, true}, {280, 50, 1000, 700, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Size is settled before position. A frame 1000 wide at x 900 ends at 1900, past 1280, so
        // it moves to 1280 - 1000 = 280 and keeps its width.
        EXPECT_EQ(WindowFrames::fitted(c.kept, screen, 706, 400), c.shown);
    }
}

} // namespace
} // namespace tallyfern
