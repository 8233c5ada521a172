#include "Platform/Clock.h"
#include "Platform/Executor.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

TEST(FakeClock, SleepingAdvancesTimeWithoutWaiting) {
    FakeClock clock(Instant{100});
    clock.sleep(3600);
    EXPECT_EQ(clock.now(), Instant{3700});
}

TEST(ManualExecutor, RunsTasksQueuedByTasksUntilBothQueuesAreEmpty) {
    ManualExecutor executor;
    std::vector<std::string> order;
    executor.runInBackground([&] {
        order.push_back("load");
        executor.postToMain([&] { order.push_back("apply"); });
    });
    EXPECT_EQ(executor.runAll(), 2u);
    EXPECT_EQ(order, (std::vector<std::string>{"load", "apply"}));
    EXPECT_EQ(executor.pendingMain(), 0u);
}

} // namespace
} // namespace tallyfern
