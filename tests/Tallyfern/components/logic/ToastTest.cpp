/*
 * Checks how long a toast's message stays, on a clock moved by hand, and that a destroyed toast
 * leaves no timer behind.
 */
#include "Tallyfern/components/logic/Toast.h"

#include <gtest/gtest.h>

#include <vector>

namespace tallyfern {
namespace {

TEST(Toast, TheClearingIsKeyedOnTheText) {
    struct Case {
        const char* name;
        const char* second;
        // What shows at 2.5 s, 3.5 s and 4.5 s after the first show; "" for nothing.
        const char* at25;
        const char* at35;
        const char* at45;
    };
    // The second show comes at 1 s. "B" lasts 3 s from there, until 4 s, so it is there at 3.5 s
    // and gone at 4.5 s. A repeated "A" keeps its first end at 3 s.
    const std::vector<Case> cases = {
        {"another text replaces and stays its own 3 s", "B", "B", "B", ""},
        {"the same text is not prolonged", "A", "A", "", ""},
    };
    for (const Case& c : cases) {
        ManualTimerScheduler timers;
        Toast toast(timers);
        auto shown = [&] { return toast.message().value_or(""); };
        toast.show("A", "checkmark.circle.fill", ColorSetting::green);
        timers.advance(1);
        toast.show(c.second);
        // The second show names no icon, so the first one's is gone, even when the text is the
        // same.
        EXPECT_FALSE(toast.icon()) << c.name;
        timers.advance(1.5);
        EXPECT_EQ(shown(), c.at25) << c.name;
        timers.advance(1);
        EXPECT_EQ(shown(), c.at35) << c.name;
        timers.advance(1);
        EXPECT_EQ(shown(), c.at45) << c.name;
    }
}

TEST(Toast, AClosedWindowsClearingDoesNothing) {
    ManualTimerScheduler timers;
    {
        Toast toast(timers);
        toast.show("Saved");
    }
    EXPECT_EQ(timers.pendingCount(), 0u);
    timers.advance(5);
}

} // namespace
} // namespace tallyfern
