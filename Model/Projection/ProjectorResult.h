#pragma once

// The outcome of one projector period (`Projector::Result`): its days, its deductible
// contributions and its pools, with the read-only figures the rest of the model takes from it.
//
// Nearly every figure reads the standard pool (`PoolKey::standard()`); a period without one
// reports zero and empty maps. Figures are recomputed on every call, exactly, and nothing is
// rounded. A plain value.

#include "Model/Projection/PoolMap.h"
#include "Model/Scheduling/Days.h"

#include <string>

namespace tallyfern {

struct ProjectorResult {
    Days range;
    Decimal deductions; // deductible contributions, taken as pre-tax contributions by the taxes
    PoolMap pools;

    explicit ProjectorResult(Days range, Decimal deductions = Decimal(), PoolMap pools = {})
        : range(range), deductions(deductions), pools(std::move(pools)) {}

    // The run seeds the standard pool first, so this is normally its first slot.
    [[nodiscard]] const ProjectorPool* standardPool() const {
        return pools.find(PoolKey::standard(), 0);
    }
    [[nodiscard]] const ProjectorPool* taxAdvantagedPool() const {
        return pools.find(PoolKey::taxStatus(AccountTaxStatus::taxAdvantaged), 1);
    }

    // The standard pool's amounts with all five payment categories present (absent ones 0).
    [[nodiscard]] PaymentCategoryAmounts flowAmounts() const;
    [[nodiscard]] PaymentCategoryAmounts pastFlowAmounts() const;
    [[nodiscard]] Decimal amount(PaymentCategory category) const;
    [[nodiscard]] Decimal expense() const { return amount(PaymentCategory::expense); }
    [[nodiscard]] Decimal contribution() const { return amount(PaymentCategory::contribution); }
    [[nodiscard]] Decimal withdrawal() const { return amount(PaymentCategory::withdrawal); }
    [[nodiscard]] Decimal reinvestment() const { return amount(PaymentCategory::reinvestment); }
    // income + withdrawal
    [[nodiscard]] Decimal inflow() const;
    // expense + contribution
    [[nodiscard]] Decimal outflow() const;
    [[nodiscard]] Decimal pastInflow() const;
    [[nodiscard]] Decimal pastOutflow() const;

    [[nodiscard]] Decimal totalTaxes() const;
    [[nodiscard]] const TaxLines& taxes() const;
    [[nodiscard]] const DeductionLines& reportedDeductions() const;
    [[nodiscard]] const IncomeByCategory& incomeByCategory() const;
    // income − taxes
    [[nodiscard]] Decimal incomeAfterTaxes() const;
    // income + withdrawal − taxes
    [[nodiscard]] Decimal netCashFlowIn() const;
    // The income that reached the tax-advantaged pool.
    [[nodiscard]] Decimal deferredIncome() const;
    // The category's amount per average Gregorian month (30.436875 days) of the period: the
    // amount ÷ (days ÷ 30.436875), the days counting both ends; 0 when the amount is 0.
    [[nodiscard]] Decimal monthlyAverage(PaymentCategory category) const;

    // "2026-01-01 -> 2026-01-31: inc=5000;exp=1200": the non-zero flow amounts by code.
    [[nodiscard]] std::string debugDescription() const;

    friend bool operator==(const ProjectorResult&, const ProjectorResult&) = default;
};

} // namespace tallyfern
