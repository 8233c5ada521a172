/*
 * Checks the arithmetic behind a savings goal: what a press records, how far along the goal is and
 * how the step is labelled. Most cases pass plain decimals, while one follows a stored item from
 * its record to the shown amount and on to the next press.
 */
#include "Tallyfern/widgets/logic/SavingsGoalFigures.h"

#include "WidgetFixtures.h"

#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using namespace widget_fixtures;

TEST(SavingsGoal, Presses) {
    struct Case {
        const char* name;
        const char* current;
        const char* step;
        bool plus;
        const char* recorded;
    };
    // A press adds or subtracts the step and stops at zero, so 50 - 100 records 0. The target is
    // no upper bound.
    const Case cases[] = {
        {"minus never goes below zero", "50", "100", false, "0"},
        {"minus at zero stays zero", "0", "100", false, "0"},
        {"plus passes the target", "950", "100", true, "1050"},
        {"plus from 300", "300", "100", true, "400"},
        {"a negative step turns plus into a decrease", "300", "-100", true, "200"},
        {"and minus into an increase", "300", "-100", false, "400"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(savingsGoalPress(dec(c.current), dec(c.step), c.plus), dec(c.recorded));
    }
}

TEST(SavingsGoal, AmountsAndProgress) {
    DashboardWidget widget;
    const SavingsGoal goal = SavingsGoal::of(widget);
    EXPECT_EQ(goal.target, Decimal(1000));
    EXPECT_EQ(goal.step, Decimal(100));
    EXPECT_DOUBLE_EQ(savingsGoalProgress(Decimal(250), goal.target), 0.25);
    EXPECT_DOUBLE_EQ(savingsGoalProgress(Decimal(1050), goal.target), 1.05);
    // Progress may pass 1, but a zero target gives 0 instead of a division by zero.
    EXPECT_DOUBLE_EQ(savingsGoalProgress(Decimal(250), Decimal(0)), 0);

    // An allocated bucket stored as −300 shows 300; plus records 400, stored as −400.
    const auto bucket = balance("bucket", ItemSubtype::allocated, "-300");
    const Decimal shown = savingsGoalRecorded(*bucket);
    EXPECT_EQ(shown, Decimal(300));
    EXPECT_EQ(savingsGoalPress(shown, goal.step, true), Decimal(400));
}

TEST(SavingsGoal, StepLabels) {
    EXPECT_EQ(savingsGoalStepLabel(formatter(), Currency::USD, 100, true), "+$100");
    // Cents appear for 25.5 but not for a whole step, and the minus is U+2212, not a hyphen.
    EXPECT_EQ(savingsGoalStepLabel(formatter(), Currency::USD, 25.5, false), "\u2212$25.50");
    EXPECT_EQ(savingsGoalStepLabel(formatter(), Currency::EUR, 25, true), "+\u20AC25");
}

} // namespace
} // namespace tallyfern
