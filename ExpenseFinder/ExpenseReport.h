#pragma once

// The result of a statement analysis: one spending summary per calendar month that holds a
// transaction (oldest first), the summary of all transactions, and the number of files that
// took part, with the rows of those files that could not be read. Months are taken in the user's
// calendar and zone from the injected clock.

#include "ExpenseFinder/SpendingSummary.h"
#include "ExpenseFinder/StatementRowProblem.h"

#include <vector>

namespace tallyfern {

struct ExpenseReport {
    std::vector<MonthSummary> months;
    SpendingSummary overall;
    int fileCount = 0;
    // The files that took part and had rows left out, in file order.
    std::vector<FileLeftOutRows> leftOut;

    [[nodiscard]] static ExpenseReport build(std::vector<NormalizedTransaction> transactions,
                                             int fileCount, const Clock& clock);
};

} // namespace tallyfern
