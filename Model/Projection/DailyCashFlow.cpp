#include "Model/Projection/DailyCashFlow.h"

#include "Model/Payments/PaymentDayCache.h"

namespace tallyfern {
namespace {

Days wholeYear(std::int64_t year) {
    return Days(Day(year, 1, 1), Day(year, 12, 31));
}

} // namespace

const DailyCashFlow::Entry DailyCashFlow::Entry::zero{};
const DailyCashFlow DailyCashFlow::empty{};

Decimal& DailyCashFlow::Entry::field(PaymentCategory category) {
    switch (category) {
    case PaymentCategory::income:
        return income;
    case PaymentCategory::expense:
        return expense;
    case PaymentCategory::contribution:
        return contribution;
    case PaymentCategory::withdrawal:
        return withdrawal;
    case PaymentCategory::reinvestment:
        return reinvestment;
    }
    return income;
}

DailyCashFlow DailyCashFlow::build(const std::vector<const ItemSnapshot*>& items,
                                   const Days& range) {
    DailyCashFlow flow;
    PaymentDayCache cache(range);
    for (const ItemSnapshot* item : items) {
        PaymentCachedResults::days(item->payments(), range, cache);
    }
    for (const ItemSnapshot* item : items) {
        if (!item->paymentCategory() || item->payments().empty()) {
            continue;
        }
        const PaymentCategory category = *item->paymentCategory();
        const FixedSharesOnDay shares(item->summary() ? item->summary()->count : Decimal());
        for (const Payment& payment : item->payments()) {
            auto results = PaymentCachedResults::makeIterator(payment, range, shares, cache);
            while (const auto result = results.next()) {
                flow.m_entries[result->day].field(category) += result->amount;
            }
        }
    }
    return flow;
}

DailyCashFlow DailyCashFlow::build(const std::vector<ItemSnapshot>& items, const Days& range) {
    std::vector<const ItemSnapshot*> pointers;
    pointers.reserve(items.size());
    for (const ItemSnapshot& item : items) {
        pointers.push_back(&item);
    }
    return build(pointers, range);
}

DailyCashFlow DailyCashFlow::build(const ItemSnapshotRows& items, const Days& range) {
    std::vector<const ItemSnapshot*> pointers;
    pointers.reserve(items.size());
    for (const ItemSnapshotRef& item : items) {
        if (item) {
            pointers.push_back(item.get());
        }
    }
    return build(pointers, range);
}

DailyCashFlow DailyCashFlow::build(const ItemSnapshotRows& items, std::int64_t year) {
    return build(items, wholeYear(year));
}

DailyCashFlow DailyCashFlow::build(const std::vector<ItemSnapshot>& items, std::int64_t year) {
    return build(items, wholeYear(year));
}

const DailyCashFlow::Entry& DailyCashFlow::entry(const Day& day) const {
    const auto found = m_entries.find(day);
    return found != m_entries.end() ? found->second : Entry::zero;
}

Decimal DailyCashFlow::largestAbsoluteNet() const {
    Decimal largest;
    for (const auto& [day, entry] : m_entries) {
        const Decimal net = entry.net().abs();
        if (net > largest) {
            largest = net;
        }
    }
    return largest;
}

} // namespace tallyfern
