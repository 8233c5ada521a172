#pragma once

// One year's income tax: income by category in, tax and deduction lines out.
//
// Calculators are immutable values built for one profile (and, for the United States system, one
// year); `tax` has no side effects and may run on any thread. Income amounts may be negative; a
// category without an entry counts as 0. The extra expense deductions are accepted and ignored
// by both calculators. All amounts are yearly and unrounded.

#include "Model/Taxes/ExpenseTaxCategory.h"
#include "Model/Records/IncomeTaxRule.h"
#include "Model/Taxes/TaxResult.h"

namespace tallyfern {

class TaxCalculator {
public:
    virtual ~TaxCalculator() = default;

    [[nodiscard]] TaxResult tax(const IncomeByCategory& income,
                                const ExpenseDeductions& extraDeductions,
                                const Decimal& preTaxContributions) const {
        return computeTax(income, extraDeductions, preTaxContributions);
    }
    [[nodiscard]] TaxResult tax(const IncomeByCategory& income,
                                const Decimal& preTaxContributions = Decimal(0)) const {
        return computeTax(income, ExpenseDeductions{}, preTaxContributions);
    }

protected:
    TaxCalculator() = default;
    TaxCalculator(const TaxCalculator&) = default;
    TaxCalculator& operator=(const TaxCalculator&) = default;

private:
    virtual TaxResult computeTax(const IncomeByCategory& income,
                                 const ExpenseDeductions& extraDeductions,
                                 const Decimal& preTaxContributions) const = 0;
};

} // namespace tallyfern
