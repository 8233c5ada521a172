#include "ExpenseFinder/SpendingSummary.h"

#include "ExpenseFinder/LocalCalendar.h"
#include "ExpenseFinder/TextOps.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace tallyfern {
namespace {

using Debits = std::vector<TransactionRef>;

// Total orders for sorting, so that a NaN amount or date (possible in values callers build) sorts
// last instead of breaking the sort; a NaN is larger than nothing.
bool isLarger(const Decimal& a, const Decimal& b) {
    return b.isNaN() ? !a.isNaN() : a > b;
}

bool isLater(Instant a, Instant b) {
    const double x = a.secondsSinceReferenceDate;
    const double y = b.secondsSinceReferenceDate;
    return std::isnan(y) ? !std::isnan(x) : x > y;
}

Decimal sumOf(const Debits& debits) {
    Decimal total;
    for (const auto& debit : debits) {
        total += debit->parsed.amount;
    }
    return total;
}

template <class Key, class KeyOf>
std::vector<std::pair<Key, Debits>> groupedInFirstOccurrenceOrder(const Debits& debits,
                                                                  KeyOf keyOf) {
    std::vector<std::pair<Key, Debits>> groups;
    std::unordered_map<Key, std::size_t> where;
    for (const auto& debit : debits) {
        const Key key = keyOf(*debit);
        auto [slot, inserted] = where.emplace(key, groups.size());
        if (inserted) {
            groups.push_back({key, {}});
        }
        groups[slot->second].second.push_back(debit);
    }
    return groups;
}

std::vector<CategorySummary> categoryBreakdownOf(const Debits& debits) {
    std::vector<CategorySummary> entries;
    const auto groups = groupedInFirstOccurrenceOrder<ExpenseCategory>(
        debits, [](const NormalizedTransaction& t) { return t.category; });
    for (const auto& [category, members] : groups) {
        CategorySummary entry{category, sumOf(members), static_cast<int>(members.size()), members};
        std::stable_sort(entry.transactions.begin(), entry.transactions.end(),
                         [](const auto& a, const auto& b) {
                             return isLarger(a->parsed.amount, b->parsed.amount);
                         });
        entries.push_back(std::move(entry));
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return isLarger(a.total, b.total); });
    return entries;
}

// On equal counts, the category seen first.
ExpenseCategory mostFrequentCategory(const Debits& members) {
    std::array<int, kExpenseCategoryCount> counts{};
    for (const auto& debit : members) {
        ++counts[static_cast<std::size_t>(debit->category)];
    }
    const auto best = std::ranges::max_element(members, {}, [&](const TransactionRef& debit) {
        return counts[static_cast<std::size_t>(debit->category)];
    });
    return best == members.end() ? ExpenseCategory::uncategorized : (*best)->category;
}

std::vector<std::string> aliasesOf(const Debits& members) {
    std::set<std::string> distinct;
    for (const auto& debit : members) {
        distinct.insert(textops::lowercased(debit->parsed.description));
    }
    return {distinct.begin(), distinct.end()};
}

std::vector<MerchantSummary> merchantBreakdownOf(const Debits& debits) {
    std::vector<MerchantSummary> entries;
    const auto groups = groupedInFirstOccurrenceOrder<std::string>(
        debits, [](const NormalizedTransaction& t) { return t.normalizedMerchant; });
    for (const auto& [name, members] : groups) {
        MerchantSummary entry{MerchantRule{name, aliasesOf(members), mostFrequentCategory(members)},
                              sumOf(members), static_cast<int>(members.size()), members};
        std::stable_sort(
            entry.transactions.begin(), entry.transactions.end(),
            [](const auto& a, const auto& b) { return isLater(a->parsed.date, b->parsed.date); });
        entries.push_back(std::move(entry));
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return isLarger(a.total, b.total); });
    return entries;
}

} // namespace

std::vector<TransactionRef> sharedRecords(std::vector<NormalizedTransaction> list) {
    const auto owner = std::make_shared<const std::vector<NormalizedTransaction>>(std::move(list));
    std::vector<TransactionRef> records;
    records.reserve(owner->size());
    for (const auto& transaction : *owner) {
        records.emplace_back(owner, &transaction);
    }
    return records;
}

SpendingSummary SpendingSummary::build(std::vector<TransactionRef> transactions,
                                       const Clock& clock) {
    SpendingSummary summary;
    Debits debits;
    std::unordered_set<int> months;
    for (const auto& transaction : transactions) {
        months.insert(localcalendar::monthKey(clock, transaction->parsed.date));
        if (transaction->parsed.sign == TransactionSign::debit) {
            debits.push_back(transaction);
            summary.totalSpend += transaction->parsed.amount;
        } else {
            summary.totalCredits += transaction->parsed.amount;
        }
    }

    if (transactions.empty()) {
        const Instant now = clock.now();
        summary.dateRange = {now, now};
    } else {
        const auto [earliest, latest] = std::minmax_element(
            transactions.begin(), transactions.end(),
            [](const auto& a, const auto& b) { return isLater(b->parsed.date, a->parsed.date); });
        summary.dateRange = {(*earliest)->parsed.date, (*latest)->parsed.date};
    }

    summary.categoryBreakdown = categoryBreakdownOf(debits);
    summary.merchantBreakdown = merchantBreakdownOf(debits);

    if (months.size() >= 2) {
        auto& averages = summary.monthlyAverages.emplace();
        for (const auto& entry : summary.categoryBreakdown) {
            averages.push_back({entry.category,
                                entry.total / Decimal(months.size()),
                                entry.transactionCount / static_cast<int>(months.size()),
                                {}});
        }
    }
    summary.netSpend = summary.totalSpend - summary.totalCredits;
    summary.transactions = std::move(transactions);
    return summary;
}

} // namespace tallyfern
