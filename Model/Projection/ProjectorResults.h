#pragma once

// Every period of one projector run, in period order (`Projector::Results`), with the figures
// over the whole horizon. Sums run over the periods in order and start at 0; over no periods
// they give 0, and the optional figures nothing. A plain value.

#include "Model/Projection/ProjectorResult.h"

#include <optional>
#include <vector>

namespace tallyfern {

struct ProjectorResults {
    std::vector<ProjectorResult> results;

    [[nodiscard]] bool empty() const { return results.empty(); }
    [[nodiscard]] std::size_t size() const { return results.size(); }
    [[nodiscard]] const ProjectorResult& operator[](std::size_t index) const {
        return results[index];
    }
    [[nodiscard]] ProjectorResult& operator[](std::size_t index) { return results[index]; }
    [[nodiscard]] auto begin() const { return results.begin(); }
    [[nodiscard]] auto end() const { return results.end(); }
    [[nodiscard]] auto begin() { return results.begin(); }
    [[nodiscard]] auto end() { return results.end(); }

    // Some period's flow amounts hold an amount above 0 in some category, reinvestment included.
    [[nodiscard]] bool hasPositiveAmounts() const;
    [[nodiscard]] Decimal total(PaymentCategory category) const;
    [[nodiscard]] Decimal totalTaxes() const;
    [[nodiscard]] Decimal totalTaxes(TaxCategory category) const;
    // Key-by-key sums of the standard pools' maps, without the entries whose sum is exactly 0.
    [[nodiscard]] TaxLines taxesByCategory() const;
    [[nodiscard]] DeductionLines deductionsByType() const;
    [[nodiscard]] Decimal incomeAfterTaxes() const;
    [[nodiscard]] Decimal netCashFlowIn() const;
    [[nodiscard]] Decimal deferredIncome() const;
    [[nodiscard]] Decimal totalInflow() const;
    [[nodiscard]] Decimal totalOutflow() const;
    // totalInflow − totalTaxes
    [[nodiscard]] Decimal inflowAfterTaxes() const;
    [[nodiscard]] Decimal totalReinvestment() const;
    // (inflow − outflow) ÷ outflow, when both are above 0. The divisor is the outflow.
    [[nodiscard]] std::optional<Decimal> surplusRatio() const;
    // With a = inflow − taxes: (a − outflow) ÷ outflow, when a and the outflow are above 0.
    [[nodiscard]] std::optional<Decimal> afterTaxSurplusRatio() const;
    // The growth of every pool of every period.
    [[nodiscard]] Decimal totalGrowth() const;
    // The balance of the last period's pool under the key; 0 when it has none.
    [[nodiscard]] Decimal endingBalance(const PoolKey& key) const;
    // The sum of the balances of the last period's pools of that status, of every kind.
    [[nodiscard]] Decimal endingBalance(AccountTaxStatus status) const;
    // From the first period's begin to the last period's end.
    [[nodiscard]] std::optional<Days> range() const;
    // "[" the periods' texts joined by ", " "]".
    [[nodiscard]] std::string debugDescription() const;

    friend bool operator==(const ProjectorResults&, const ProjectorResults&) = default;
};

} // namespace tallyfern
