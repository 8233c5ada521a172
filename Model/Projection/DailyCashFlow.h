#pragma once

// An items' payments summed by calendar day and payment category, straight from their payment
// rules: no projector, pools, taxes or growth. Every day on which at least one payment falls has
// an entry, even when its amounts add up to 0; other days have none.
//
// The category is the item's, so all payments of one item land in the same field; amounts are
// added as the items carry them (no sign applied, no currency converted, nothing rounded).
// Share-based amounts use the item's share count, held fixed over the range. A plain value.

#include "Model/Pipelines/ItemSnapshot.h"
#include "Model/Scheduling/Days.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace tallyfern {

class DailyCashFlow {
public:
    struct Entry {
        Decimal income;
        Decimal expense;
        Decimal contribution;
        Decimal withdrawal;
        Decimal reinvestment;

        static const Entry zero;

        // income + withdrawal − expense − contribution; reinvestment stays out.
        [[nodiscard]] Decimal net() const { return income + withdrawal - expense - contribution; }
        [[nodiscard]] Decimal& field(PaymentCategory category);

        friend bool operator==(const Entry&, const Entry&) = default;
    };
    using Entries = std::unordered_map<Day, Entry>;

    static const DailyCashFlow empty;

    DailyCashFlow() = default;

    // The payments of the items over the range, both ends included.
    [[nodiscard]] static DailyCashFlow build(const std::vector<ItemSnapshot>& items,
                                             const Days& range);
    [[nodiscard]] static DailyCashFlow build(const ItemSnapshotRows& items, const Days& range);
    // 1 January to 31 December of the year.
    [[nodiscard]] static DailyCashFlow build(const ItemSnapshotRows& items, std::int64_t year);
    [[nodiscard]] static DailyCashFlow build(const std::vector<ItemSnapshot>& items,
                                             std::int64_t year);

    [[nodiscard]] const Entries& entries() const { return m_entries; }
    // The day's entry, or Entry::zero.
    [[nodiscard]] const Entry& entry(const Day& day) const;
    // The largest |net| of all entries; 0 without entries.
    [[nodiscard]] Decimal largestAbsoluteNet() const;

    friend bool operator==(const DailyCashFlow&, const DailyCashFlow&) = default;

private:
    [[nodiscard]] static DailyCashFlow build(const std::vector<const ItemSnapshot*>& items,
                                             const Days& range);

    Entries m_entries;
};

} // namespace tallyfern
