#pragma once

// The result of a statement analysis: one spending summary per calendar month that holds a
// transaction (oldest first), the summary of all transactions, and the number of files that
// took part. Months are taken in the user's calendar and zone from the injected clock.

#include "ExpenseFinder/SpendingSummary.h"

#include <vector>

namespace tallyfern {

struct ExpenseReport {
    std::vector<MonthSummary> months;
    SpendingSummary overall;
    int fileCount = 0;

    [[nodiscard]] static ExpenseReport build(std::vector<NormalizedTransaction> transactions,
                                             int fileCount, const Clock& clock);
};

} // namespace tallyfern
