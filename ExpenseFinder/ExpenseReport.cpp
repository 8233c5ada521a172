#include "ExpenseFinder/ExpenseReport.h"

#include "ExpenseFinder/LocalCalendar.h"

#include <map>

namespace tallyfern {

ExpenseReport ExpenseReport::build(std::vector<NormalizedTransaction> transactions, int fileCount,
                                   const Clock& clock) {
    // Keyed by (year, month), which sorts like year × 100 + month.
    const std::vector<TransactionRef> records = sharedRecords(std::move(transactions));
    std::map<std::pair<int, int>, std::vector<TransactionRef>> byMonth;
    for (const auto& transaction : records) {
        const auto day = localcalendar::dayOf(clock, transaction->parsed.date);
        const std::pair key{static_cast<int>(day.year()),
                            static_cast<int>(static_cast<unsigned>(day.month()))};
        byMonth[key].push_back(transaction);
    }
    ExpenseReport report;
    for (auto& [key, members] : byMonth) {
        report.months.push_back(
            {key.first, key.second, SpendingSummary::build(std::move(members), clock)});
    }
    report.overall = SpendingSummary::build(records, clock);
    report.fileCount = fileCount;
    return report;
}

} // namespace tallyfern
