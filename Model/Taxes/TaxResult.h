#pragma once

// The outcome of one tax computation: tax lines by TaxCategory and deduction lines by
// DeductionType. A category without a line counts as 0; calculators record a line only when its
// amount is not 0. Credit lines are negative, so `totalTax()` is the tax after credits. Amounts
// are unrounded yearly amounts.

#include "Model/Taxes/DeductionType.h"
#include "Model/Records/EnumMap.h"
#include "Model/Taxes/TaxCategory.h"
#include "Platform/Decimal.h"

namespace tallyfern {

using TaxLines = EnumMap<TaxCategory, kTaxCategoryCount, Decimal>;
using DeductionLines = EnumMap<DeductionType, kDeductionTypeCount, Decimal>;

class TaxResult {
public:
    TaxResult() = default;
    TaxResult(TaxLines taxes, DeductionLines deductions)
        : m_taxes(std::move(taxes)), m_deductions(std::move(deductions)) {}

    [[nodiscard]] const TaxLines& taxes() const { return m_taxes; }
    [[nodiscard]] const DeductionLines& deductions() const { return m_deductions; }

    // The line's amount, 0 when there is none.
    [[nodiscard]] Decimal tax(TaxCategory category) const { return m_taxes.valueOr(category, 0); }
    [[nodiscard]] Decimal deduction(DeductionType type) const {
        return m_deductions.valueOr(type, 0);
    }
    // The sum of every tax line, credits included.
    [[nodiscard]] Decimal totalTax() const;
    [[nodiscard]] Decimal totalDeductions() const;

private:
    TaxLines m_taxes;
    DeductionLines m_deductions;
};

} // namespace tallyfern
