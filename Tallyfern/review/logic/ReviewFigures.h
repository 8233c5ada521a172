#pragma once

// The per-month figures of a statement review. A spend from the statements is divided by the
// number of statement months when that number is above zero, in exact decimal arithmetic and
// without rounding; only the amount proposed for a new expense is rounded, to cents, ties away
// from zero.

#include "Platform/Decimal.h"
#include "Tallyfern/review/logic/CandidateItem.h"

#include <optional>

namespace tallyfern {

[[nodiscard]] Decimal monthlyFigure(const Decimal& spend, int monthCount);

// The starting amount of a new expense: the monthly figure rounded to 2 places, half up.
[[nodiscard]] Decimal proposedMonthlyAmount(const Decimal& spend, int monthCount);

// The amount of the expense a new proposal becomes: the amount the user entered, else its monthly
// figure, unrounded. A payment is made only when it is above zero.
[[nodiscard]] Decimal newExpenseAmount(const CandidateItem& item, int monthCount);

// The note that tells the statements disagree with the amount an existing expense already has.
struct ComparisonNote {
    Decimal existingMonthlyAmount;
    // The statements show more spending than the existing amount.
    bool spendsMore = false;
};

// Present only when the existing amount is above zero and the monthly figure differs from it by
// more than 5 % of it.
[[nodiscard]] std::optional<ComparisonNote>
comparisonNote(const Decimal& monthlyFigure, const std::optional<Decimal>& existingMonthlyAmount);

} // namespace tallyfern
