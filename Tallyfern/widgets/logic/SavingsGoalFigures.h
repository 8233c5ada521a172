#pragma once

// The figures of the savings goal widget: the recorded amount (a magnitude for allocated buckets,
// which the document keeps negated), the progress toward the target, the amount a plus or minus
// press records and the texts of the step buttons. Target and step are stored as doubles (unset:
// 1000 and 100) and turned into decimals before any arithmetic. A press never goes below zero.

#include "Model/Pipelines/ItemSnapshot.h"
#include "Model/Records/DashboardWidget.h"

#include <optional>
#include <string>

namespace tallyfern {

class CurrencyFormatter;

struct SavingsGoal {
    Decimal target;
    Decimal step;
    [[nodiscard]] static SavingsGoal of(const DashboardWidget& widget);
};

[[nodiscard]] Decimal savingsGoalRecorded(const ItemSnapshot& item);
// Current ÷ target, not clamped; 0 when the target is not above 0.
[[nodiscard]] double savingsGoalProgress(const Decimal& current, const Decimal& target);
// The new amount after a press: current + step, or current − step floored at 0.
[[nodiscard]] Decimal savingsGoalPress(const Decimal& current, const Decimal& step, bool plus);
// "+$100" / "−$25.50" (U+2212): the sign, the currency symbol, the step with no decimals when
// whole.
[[nodiscard]] std::string savingsGoalStepLabel(const CurrencyFormatter& formatter,
                                               Currency currency, double step, bool plus);

// The settings editor's fields start from the stored values (or the defaults).
struct SavingsGoalSettings {
    double amount = 1000;
    double increment = 100;
    [[nodiscard]] static SavingsGoalSettings of(const DashboardWidget& widget);
};

} // namespace tallyfern
