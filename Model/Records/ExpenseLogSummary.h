#pragma once

// The month figures of an expense log: the total and number of entries in a reference day's
// month, and the average monthly total over the months before it.

#include "Model/Records/Share.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tallyfern {

struct ExpenseLogSummary {
    Decimal monthTotal;
    std::int64_t monthEntryCount = 0;
    // Absent when no earlier month counts.
    std::optional<Decimal> monthlyAverage;

    // The entries of the reference day's month (its day of month plays no part) give the total
    // and count. The average is over the `months` months before that month, counting only months
    // on or after the month of the earliest entry; the reference month never enters it. Every
    // caller passes today and 3; fewer than 1 month gives no average.
    [[nodiscard]] static ExpenseLogSummary compute(const std::vector<Share>& shares,
                                                   const Day& reference, int months);

    friend bool operator==(const ExpenseLogSummary&, const ExpenseLogSummary&) = default;
};

} // namespace tallyfern
