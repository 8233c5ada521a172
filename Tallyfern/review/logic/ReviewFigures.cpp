#include "Tallyfern/review/logic/ReviewFigures.h"

namespace tallyfern {

Decimal monthlyFigure(const Decimal& spend, int monthCount) {
    return monthCount > 0 ? spend / Decimal(monthCount) : spend;
}

Decimal proposedMonthlyAmount(const Decimal& spend, int monthCount) {
    return monthlyFigure(spend, monthCount).rounded(2, RoundingMode::halfUp);
}

Decimal newExpenseAmount(const CandidateItem& item, int monthCount) {
    return item.overrideAmount.value_or(monthlyFigure(item.totalSpend(), monthCount));
}

std::optional<ComparisonNote> comparisonNote(const Decimal& monthlyFigure,
                                             const std::optional<Decimal>& existingMonthlyAmount) {
    if (!existingMonthlyAmount || !(*existingMonthlyAmount > Decimal(0))) {
        return std::nullopt;
    }
    const Decimal difference = monthlyFigure - *existingMonthlyAmount;
    const Decimal deviation = difference.abs() / *existingMonthlyAmount;
    if (!(deviation > Decimal::precise("0.05"))) {
        return std::nullopt;
    }
    return ComparisonNote{*existingMonthlyAmount, difference > Decimal(0)};
}

} // namespace tallyfern
