#pragma once

// What a list of normalised statement transactions adds up to: spend (debits), credits and
// their net, the span of dates, the spending by expense category and by merchant, and, when the
// transactions fall in two or more calendar months, each category's average per month.
//
// Amounts are added exactly as stored (magnitudes; the direction is the sign). Averages are
// divided at the decimal type's full precision, never rounded to cents. Months are taken in the
// user's calendar and zone from the injected clock, which also supplies "now" as the date range
// of an empty list. Built complete, never changed afterwards; safe to hand between threads.
//
// A debit appears in the list of all transactions, in one category and one merchant entry (and in
// its month's summary of a report), so the lists share immutable records instead of copies.

#include "ExpenseFinder/MerchantRule.h"
#include "ExpenseFinder/NormalizedTransaction.h"
#include "Platform/Clock.h"
#include "Platform/Decimal.h"
#include "Platform/Instant.h"

#include <memory>
#include <optional>
#include <vector>

namespace tallyfern {

using TransactionRef = std::shared_ptr<const NormalizedTransaction>;

// Shares a list of transactions as records: one allocation for the list, none per record.
[[nodiscard]] std::vector<TransactionRef> sharedRecords(std::vector<NormalizedTransaction> list);

struct CategorySummary {
    ExpenseCategory category = ExpenseCategory::uncategorized;
    Decimal total;
    int transactionCount = 0;
    // Largest amount first (in a monthly average: empty).
    std::vector<TransactionRef> transactions;
};

struct MerchantSummary {
    // Made from the merchant's own debits: its normalised name, the distinct lower-cased
    // descriptions sorted ascending, and its most frequent category.
    MerchantRule merchant;
    Decimal total;
    int transactionCount = 0;
    // Newest first.
    std::vector<TransactionRef> transactions;
};

struct DateRange {
    Instant lowerBound;
    Instant upperBound;
    friend bool operator==(const DateRange&, const DateRange&) = default;
};

struct SpendingSummary {
    // The input list, debits and credits, in input order.
    std::vector<TransactionRef> transactions;
    DateRange dateRange;
    Decimal totalSpend;
    Decimal totalCredits;
    Decimal netSpend;
    // Largest total first; on equal totals, first occurrence among the debits first.
    std::vector<CategorySummary> categoryBreakdown;
    std::vector<MerchantSummary> merchantBreakdown;
    // Absent when all transactions fall in fewer than two distinct months.
    std::optional<std::vector<CategorySummary>> monthlyAverages;

    [[nodiscard]] static SpendingSummary build(std::vector<TransactionRef> transactions,
                                               const Clock& clock);
    [[nodiscard]] static SpendingSummary build(std::vector<NormalizedTransaction> transactions,
                                               const Clock& clock) {
        return build(sharedRecords(std::move(transactions)), clock);
    }
};

struct MonthSummary {
    int year = 0;
    int month = 0; // 1 for January
    SpendingSummary summary;
};

} // namespace tallyfern
