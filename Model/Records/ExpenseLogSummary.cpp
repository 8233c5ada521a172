#include "Model/Records/ExpenseLogSummary.h"

#include <algorithm>
#include <utility>

namespace tallyfern {
namespace {

using YearMonth = std::pair<std::int64_t, std::int64_t>;

YearMonth yearMonth(const Day& day) {
    return {day.year(), day.month()};
}

Decimal totalOf(const std::vector<Share>& shares, const YearMonth& month) {
    Decimal total;
    for (const Share& share : shares) {
        if (yearMonth(share.day()) == month) {
            total += share.count();
        }
    }
    return total;
}

} // namespace

ExpenseLogSummary ExpenseLogSummary::compute(const std::vector<Share>& shares, const Day& reference,
                                             int months) {
    ExpenseLogSummary summary;
    const YearMonth referenceMonth = yearMonth(reference);
    for (const Share& share : shares) {
        if (yearMonth(share.day()) == referenceMonth) {
            summary.monthTotal += share.count();
            ++summary.monthEntryCount;
        }
    }
    if (shares.empty()) {
        return summary;
    }
    const Day earliestDay =
        std::min_element(shares.begin(), shares.end(), [](const Share& a, const Share& b) {
            return a.day() < b.day();
        })->day();
    const YearMonth earliest = yearMonth(earliestDay);

    Decimal sum;
    std::int64_t counted = 0;
    for (int j = 1; j <= months; ++j) {
        YearMonth month{referenceMonth.first, referenceMonth.second - j};
        while (month.second <= 0) {
            month.second += 12;
            month.first -= 1;
        }
        sum += totalOf(shares, month);
        if (month >= earliest) {
            ++counted;
        }
    }
    if (counted > 0) {
        summary.monthlyAverage = sum / Decimal(static_cast<long long>(counted));
    }
    return summary;
}

} // namespace tallyfern
