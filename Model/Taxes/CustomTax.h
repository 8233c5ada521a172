#pragma once

// The calculator of a user-defined tax system: an allowance (with its phase-out), deductions and
// pre-tax contributions come off ordinary income, which the brackets tax; investment rules tax
// their categories at flat rates; social contributions charge earned income; regional brackets
// tax ordinary plus rule-taxed income; credits come off the total, non-refundable ones down to 0
// and refundable ones below it.
//
// Profiles read from documents are not validated, so the computation copes with any content:
// - only the first investment rule of a category applies, so no income is taxed twice;
// - income of a rule's category above the rule's cap stays ordinary income and is taxed by the
//   brackets, never left untaxed.
// All arithmetic is Decimal; nothing rounds.

#include "Model/Taxes/CustomTaxProfile.h"
#include "Model/Taxes/ProgressiveTaxBrackets.h"
#include "Model/Taxes/TaxCalculator.h"

#include <optional>

namespace tallyfern {

class CustomTax final : public TaxCalculator {
public:
    explicit CustomTax(CustomTaxProfile profile);

    [[nodiscard]] const CustomTaxProfile& profile() const { return m_profile; }
    [[nodiscard]] const ProgressiveTaxBrackets& ordinaryBrackets() const {
        return m_ordinaryBrackets;
    }
    // Absent when the profile has no regional brackets.
    [[nodiscard]] const std::optional<ProgressiveTaxBrackets>& regionalBrackets() const {
        return m_regionalBrackets;
    }

private:
    TaxResult computeTax(const IncomeByCategory& income, const ExpenseDeductions& extraDeductions,
                         const Decimal& preTaxContributions) const override;

    CustomTaxProfile m_profile;
    ProgressiveTaxBrackets m_ordinaryBrackets;
    std::optional<ProgressiveTaxBrackets> m_regionalBrackets;
};

} // namespace tallyfern
