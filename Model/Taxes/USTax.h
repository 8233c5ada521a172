#pragma once

// One tax year of a household under the built-in United States rules: federal income tax on
// ordinary income, the preferential rates on qualified dividends and capital gains (stacked on top
// of ordinary income), Social Security and Medicare on wages and self-employment income, net
// investment income tax, the non-refundable child tax credit, and an optional state tax from the
// user's brackets.
//
// Built for one profile and one year (a year outside the table uses the nearest table year) and
// never changed. All arithmetic is Decimal; nothing rounds. Every base that could fall below 0 is
// raised to 0 where it is formed; a negative qualified business income gives no deduction.
//
//     USTax tax(USTaxProfile{}, 2025);
//     TaxResult result = tax.tax(IncomeByCategory{{IncomeTaxCategory::salary, Decimal(60000)}});

#include "Model/Taxes/ProgressiveTaxBrackets.h"
#include "Model/Taxes/TaxCalculator.h"
#include "Model/Taxes/USTaxProfile.h"
#include "Model/Taxes/USTaxYear.h"

#include <optional>

namespace tallyfern {

class USTax final : public TaxCalculator {
public:
    USTax(USTaxProfile profile, int year);

    [[nodiscard]] const USTaxYear& data() const { return m_data; }
    [[nodiscard]] const USTaxProfile& profile() const { return m_profile; }
    [[nodiscard]] const ProgressiveTaxBrackets& ordinaryBrackets() const {
        return m_ordinaryBrackets;
    }
    [[nodiscard]] const ProgressiveTaxBrackets& qualifiedBrackets() const {
        return m_qualifiedBrackets;
    }
    // Absent when the profile has no state brackets.
    [[nodiscard]] const std::optional<ProgressiveTaxBrackets>& stateBrackets() const {
        return m_stateBrackets;
    }

private:
    TaxResult computeTax(const IncomeByCategory& income, const ExpenseDeductions& extraDeductions,
                         const Decimal& preTaxContributions) const override;

    USTaxYear m_data;
    USTaxProfile m_profile;
    ProgressiveTaxBrackets m_ordinaryBrackets;
    ProgressiveTaxBrackets m_qualifiedBrackets;
    std::optional<ProgressiveTaxBrackets> m_stateBrackets;
};

} // namespace tallyfern
