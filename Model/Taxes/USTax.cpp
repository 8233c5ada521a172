#include "Model/Taxes/USTax.h"

#include "Model/Taxes/TaxAmounts.h"

#include <algorithm>

namespace tallyfern {

namespace {

// The year's income summed by the sets the computation reads.
struct IncomeSums {
    Decimal total;        // T
    Decimal wages;        // W
    Decimal selfEmployed; // S
    Decimal preferential; // P
    Decimal investment;   // N
    Decimal business;     // B
    Decimal untaxed;      // X

    explicit IncomeSums(const IncomeByCategory& income) {
        for (const auto& [category, amount] : income) {
            total += amount;
            addIf(employmentCategories(), category, amount, wages);
            addIf(selfEmploymentCategories(), category, amount, selfEmployed);
            addIf(preferentialCategories(), category, amount, preferential);
            addIf(netInvestmentIncomeCategories(), category, amount, investment);
            addIf(qualifiedBusinessIncomeCategories(), category, amount, business);
            addIf(nonTaxableCategories(), category, amount, untaxed);
        }
    }

private:
    static void addIf(IncomeTaxCategorySet set, IncomeTaxCategory category, const Decimal& amount,
                      Decimal& sum) {
        if (set.contains(category)) {
            sum += amount;
        }
    }
};

struct Payroll {
    Decimal socialSecurity;
    Decimal medicare;
};

Payroll payrollTaxes(const USTaxYear& data, const Decimal& wages, const Decimal& selfEmployed) {
    const Decimal ssBase = smaller(wages, data.ssWageCap);
    Payroll payroll{ssBase * data.ssRate.fraction(), wages * data.medicareRate.fraction()};
    if (wages > data.additionalMedicareThreshold) {
        payroll.medicare +=
            (wages - data.additionalMedicareThreshold) * data.additionalMedicareRate.fraction();
    }
    if (!isPositive(selfEmployed)) {
        return payroll;
    }
    // Self-employed pay both sides of Social Security and Medicare on their net earnings, with the
    // part of the wage cap that wages did not fill.
    const Decimal seNet = selfEmployed * data.seFactor.fraction();
    const Decimal room = atLeastZero(data.ssWageCap - ssBase);
    payroll.socialSecurity += smaller(room, seNet) * data.ssRate.fraction() * Decimal(2);
    payroll.medicare += seNet * data.medicareRate.fraction() * Decimal(2);
    // Wages fill the additional-Medicare threshold first; only the self-employment part above it
    // pays the additional rate here, single rather than doubled.
    if (wages + seNet > data.additionalMedicareThreshold) {
        const Decimal wagesOver = atLeastZero(wages - data.additionalMedicareThreshold);
        const Decimal over = (wages + seNet - data.additionalMedicareThreshold) - wagesOver;
        const Decimal seOver = smaller(over, seNet);
        if (isPositive(seOver)) {
            payroll.medicare += seOver * data.additionalMedicareRate.fraction();
        }
    }
    return payroll;
}

// The child tax credit before it is limited by the tax: reduced continuously above the phase-out
// start (50 per 1000, 25 per 500), never below 0.
Decimal childTaxCredit(const USTaxYear& data, std::int64_t dependents, const Decimal& income) {
    Decimal credit = Decimal(static_cast<long long>(dependents)) * data.childTaxCredit;
    if (income > data.childTaxCreditPhaseOutStart) {
        credit -= ((income - data.childTaxCreditPhaseOutStart) / Decimal(1000)) *
                  data.childTaxCreditPhaseOutRate;
    }
    return atLeastZero(credit);
}

} // namespace

USTax::USTax(USTaxProfile profile, int year)
    : m_data(USTaxYear::forYear(year, profile.filingStatus)), m_profile(std::move(profile)),
      m_ordinaryBrackets(m_data.ordinaryBrackets), m_qualifiedBrackets(m_data.qualifiedBrackets) {
    if (m_profile.stateBrackets && !m_profile.stateBrackets->empty()) {
        m_stateBrackets = ProgressiveTaxBrackets::fromStoredRows(*m_profile.stateBrackets);
    }
}

TaxResult USTax::computeTax(const IncomeByCategory& income, const ExpenseDeductions&,
                            const Decimal& preTaxContributions) const {
    const IncomeSums sums(income);
    const Decimal ordinaryIncome = sums.total - sums.preferential - sums.untaxed;

    // A business loss is no deduction: a negative base would raise the tax.
    const Decimal qbi = atLeastZero(sums.business) * Decimal::precise("0.2");
    const Decimal profileDeductions = m_profile.totalDeductions();
    const Decimal allDeductions =
        m_data.standardDeduction + qbi + profileDeductions + preTaxContributions;
    DeductionLines deductions;
    recordIfPositive(deductions, DeductionType::standard, m_data.standardDeduction);
    recordIfPositive(deductions, DeductionType::qbi, qbi);
    recordIfPositive(deductions, DeductionType::profile, profileDeductions);
    recordIfPositive(deductions, DeductionType::contribution, preTaxContributions);

    // Deductions beyond ordinary income are lost; they never reduce preferential income.
    const Decimal taxable = atLeastZero(ordinaryIncome - allDeductions);
    TaxLines taxes;
    recordIfPositive(taxes, TaxCategory::ordinary, m_ordinaryBrackets.tax(taxable));
    if (isPositive(sums.preferential)) {
        const Decimal qualifiedTax =
            m_qualifiedBrackets.tax(taxable + sums.preferential) - m_qualifiedBrackets.tax(taxable);
        recordIfPositive(taxes, TaxCategory::qualified, qualifiedTax);
    }

    const Payroll payroll = payrollTaxes(m_data, sums.wages, sums.selfEmployed);
    recordIfPositive(taxes, TaxCategory::socialSecurity, payroll.socialSecurity);
    recordIfPositive(taxes, TaxCategory::medicare, payroll.medicare);

    // Measured against the threshold: all income except the untaxed, before any deduction.
    const Decimal taxedIncome = sums.total - sums.untaxed;
    if (isPositive(sums.investment)) {
        const Decimal excess = atLeastZero(taxedIncome - m_data.niiThreshold);
        if (isPositive(excess)) {
            recordIfPositive(taxes, TaxCategory::netInvestmentIncome,
                             smaller(excess, sums.investment) * m_data.niiRate.fraction());
        }
    }

    if (m_profile.dependents > 0) {
        const Decimal credit = childTaxCredit(m_data, m_profile.dependents, taxedIncome);
        // Not refundable: it can bring the tax so far, payroll included, down to 0 and no further.
        const Decimal applied = smaller(TaxResult(taxes, {}).totalTax(), credit);
        if (isPositive(applied)) {
            taxes.set(TaxCategory::childTaxCredit, -applied);
        }
    }

    // Computed after the credit and never reduced by it.
    if (m_stateBrackets) {
        recordIfPositive(taxes, TaxCategory::state,
                         m_stateBrackets->tax(taxable + sums.preferential));
    }
    return TaxResult(std::move(taxes), std::move(deductions));
}

} // namespace tallyfern
