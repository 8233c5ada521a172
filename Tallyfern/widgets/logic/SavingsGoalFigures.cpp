/*
 * Computes what a savings goal shows and what its step buttons record. Stored doubles become
 * decimals before progress or a press is calculated, while the settings and the button label keep
 * using doubles.
 */
#include "Tallyfern/widgets/logic/SavingsGoalFigures.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Tallyfern/widgets/logic/ItemSummaryFigures.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace tallyfern {

SavingsGoal SavingsGoal::of(const DashboardWidget& widget) {
    return {Decimal::fromDouble(widget.target.value_or(1000)),
            Decimal::fromDouble(widget.increment.value_or(100))};
}

Decimal savingsGoalRecorded(const ItemSnapshot& item) {
    return itemSummaryBalance(item);
}

double savingsGoalProgress(const Decimal& current, const Decimal& target) {
    // Also guards the division below against a zero target.
    if (!(target > Decimal(0)))
        return 0;
    return (current / target).toDouble();
}

Decimal savingsGoalPress(const Decimal& current, const Decimal& step, bool plus) {
    if (plus)
        return current + step;
    // With 30 saved and a step of 100, minus gives -70, which is recorded as 0.
    const Decimal lowered = current - step;
    return lowered > Decimal(0) ? lowered : Decimal();
}

std::string savingsGoalStepLabel(const CurrencyFormatter& formatter, Currency currency, double step,
                                 bool plus) {
    std::array<char, 64> number{};
    // Whole steps drop their decimals: 100 prints as "100", 25.5 as "25.50".
    const bool whole = std::isfinite(step) && step == std::trunc(step);
    std::snprintf(number.data(), number.size(), whole ? "%.0f" : "%.2f", step);
    // A button's label, not a formatted amount: its sign is the typographic minus.
    return std::string(plus ? "+" : "\u2212") + formatter.symbol(currency) + number.data();
}

SavingsGoalSettings SavingsGoalSettings::of(const DashboardWidget& widget) {
    return {widget.target.value_or(1000), widget.increment.value_or(100)};
}

} // namespace tallyfern
