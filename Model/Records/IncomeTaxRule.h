#pragma once

// An item's split of its income over the income categories, in percent (50 means half).
//
// The rule enforces no bound: entries may be zero, negative or above 100 and may add up to more
// than 100; only the editors keep them within 0...100. An absent category receives no share,
// which is not the same as a category present with 0 %.
//
// Stored form: a keyed record whose keys are category codes and whose values are percentages in
// their own stored form. Reading skips keys that are no category code and fails when a known
// key's value is not a percentage.
//
// The allocation is held once and shared by copies (it never changes in place): a rule is a
// field of every item, and items are copied often.

#include "Model/Records/IncomeTaxCategoryMap.h"
#include "Model/Records/Percent.h"

#include <memory>
#include <optional>

namespace tallyfern {

using IncomeByCategory = IncomeTaxCategoryMap<Decimal>;

class IncomeTaxRule {
public:
    using Allocation = IncomeTaxCategoryMap<Percent>;

    IncomeTaxRule() = default;
    explicit IncomeTaxRule(Allocation allocation) { setAllocation(std::move(allocation)); }

    [[nodiscard]] const Allocation& allocation() const;
    void setAllocation(Allocation allocation);

    // The sum of every percent in the map, 0 for the empty rule.
    [[nodiscard]] Decimal totalShare() const;
    [[nodiscard]] bool isFullyAllocated() const { return totalShare() >= Decimal(100); }
    [[nodiscard]] bool isOverAllocated() const { return totalShare() > Decimal(100); }

    // Attributes an amount to the categories: each entry receives amount × (p / 100). When a
    // default category is given and the total share is below 100, it also receives
    // (amount × (100 − total)) / 100. Nothing is scaled, so an over-allocated rule attributes
    // more than the amount.
    [[nodiscard]] IncomeByCategory split(const Decimal& amount,
                                         std::optional<IncomeTaxCategory> defaultCategory) const;

    void encode(KeyedEncoder& encoder) const;
    static IncomeTaxRule decode(const KeyedDecoder& decoder);

    friend bool operator==(const IncomeTaxRule& a, const IncomeTaxRule& b) {
        return a.m_allocation == b.m_allocation || a.allocation() == b.allocation();
    }

private:
    std::shared_ptr<const Allocation> m_allocation; // null: the empty rule
};

} // namespace tallyfern
