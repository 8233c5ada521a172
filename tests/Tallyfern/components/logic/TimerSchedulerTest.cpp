/*
 * Checks the hand-moved clock that other tests wait on, and the one-task timer built upon it. Work
 * runs inside advance or runDue, in order of due time and not of scheduling.
 */
#include "Tallyfern/components/logic/TimerScheduler.h"

#include <gtest/gtest.h>

#include <string>

namespace tallyfern {
namespace {

TEST(ManualTimerScheduler, RunsInDueOrderAndCancels) {
    ManualTimerScheduler scheduler;
    std::string ran;
    scheduler.schedule(2, [&] { ran += "b"; });
    const auto token = scheduler.schedule(1, [&] { ran += "x"; });
    // Runs at 1 s and schedules "c" for 1.5 s, counted from its own due time and not from the end
    // of the advance. So "c" still runs within the step to 1.9 s, ahead of "b" at 2 s.
    scheduler.schedule(1, [&] {
        ran += "a";
        scheduler.schedule(0.5, [&] { ran += "c"; });
    });
    scheduler.cancel(token);
    scheduler.advance(1.9);
    EXPECT_EQ(ran, "ac");
    scheduler.advance(0.1);
    EXPECT_EQ(ran, "acb");
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST(ManualTimerScheduler, ImmediateWorkWaitsForTheNextTurnAndStepsAddUp) {
    ManualTimerScheduler scheduler;
    int immediate = 0;
    int later = 0;
    scheduler.schedule(0, [&] { ++immediate; });
    scheduler.schedule(0.6, [&] { ++later; });
    EXPECT_EQ(immediate, 0);
    scheduler.runDue();
    EXPECT_EQ(immediate, 1);
    // 0.2 + 0.4 is not 0.6 in binary; the task still falls due.
    scheduler.advance(0.2);
    scheduler.advance(0.4);
    EXPECT_EQ(later, 1);
}

TEST(SingleShot, EveryStartRestartsTheWait) {
    ManualTimerScheduler timers;
    SingleShot wait(timers);
    int runs = 0;
    // Starts fall at 0, 0.2 and 0.4 s; just the last counts, due at 0.7 s, and the loop ends at
    // 0.6 s.
    for (int i = 0; i < 3; ++i) {
        wait.start(0.3, [&] { ++runs; });
        timers.advance(0.2);
    }
    EXPECT_EQ(runs, 0);
    timers.advance(0.1);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(wait.isPending());
}

TEST(SingleShot, GoingAwayCancelsThePendingWork) {
    ManualTimerScheduler timers;
    int runs = 0;
    {
        SingleShot wait(timers);
        wait.start(1, [&] { ++runs; });
    }
    EXPECT_EQ(timers.pendingCount(), 0u);
    timers.advance(2);
    EXPECT_EQ(runs, 0);
}

} // namespace
} // namespace tallyfern
