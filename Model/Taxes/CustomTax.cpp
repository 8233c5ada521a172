#include "Model/Taxes/CustomTax.h"

#include "Model/Taxes/TaxAmounts.h"

namespace tallyfern {

namespace {

template <class T> const std::vector<T>& listOrEmpty(const std::optional<std::vector<T>>& list) {
    static const std::vector<T> kEmpty;
    return list ? *list : kEmpty;
}

// The rule that applies to each category: the first one of the profile that names it.
using RuleIndex = IncomeTaxCategoryMap<const InvestmentTaxRule*>;

RuleIndex indexRules(const std::vector<InvestmentTaxRule>& rules) {
    RuleIndex index;
    for (const auto& rule : rules) {
        if (!index.contains(rule.category)) {
            index.set(rule.category, &rule);
        }
    }
    return index;
}

// What a rule treats of its category's income, before its floor: the part that the inclusion
// rate leaves out of ordinary income, up to the cap. A loss is treated whole (it leaves ordinary
// income as the income would have).
Decimal treatedByRule(const InvestmentTaxRule& rule, const Decimal& amount) {
    const Decimal included =
        rule.inclusionRate ? amount * rule.inclusionRate->fraction() : Decimal(0);
    const Decimal kept = amount - included;
    if (!rule.cap || !isPositive(kept)) {
        return kept;
    }
    return smaller(kept, atLeastZero(*rule.cap));
}

// How the year's income divides between ordinary income and the investment rules.
struct IncomeSplit {
    Decimal totalIncome;
    Decimal nonTaxable;
    Decimal treatedByRules;
    IncomeTaxCategoryMap<Decimal> treated; // by category, for the categories with a rule

    IncomeSplit(const IncomeByCategory& income, const RuleIndex& rules) {
        for (const auto& [category, amount] : income) {
            totalIncome += amount;
            if (const auto* rule = rules.find(category)) {
                const Decimal part = treatedByRule(**rule, amount);
                treated.set(category, part);
                treatedByRules += part;
            }
            if (nonTaxableCategories().contains(category)) {
                nonTaxable += amount;
            }
        }
    }
    [[nodiscard]] Decimal ordinaryIncome() const {
        return totalIncome - treatedByRules - nonTaxable;
    }
    // All investment income counts here, also the part kept out of ordinary income.
    [[nodiscard]] Decimal phaseoutIncome() const { return totalIncome - nonTaxable; }
};

struct InvestmentTax {
    Decimal tax;
    Decimal taxable;
};

InvestmentTax investmentTax(const std::vector<InvestmentTaxRule>& rules, const RuleIndex& index,
                            const IncomeByCategory& income, const IncomeSplit& split) {
    InvestmentTax result;
    for (const auto& rule : rules) {
        if (index.valueOr(rule.category, nullptr) != &rule) {
            continue; // a later rule for a category that an earlier rule already treats
        }
        if (!isPositive(income.valueOr(rule.category, Decimal(0)))) {
            continue;
        }
        const Decimal base = split.treated.valueOr(rule.category, Decimal(0));
        if (!isPositive(base)) {
            continue;
        }
        const Decimal taxable = atLeastZero(base - rule.floor.value_or(Decimal(0)));
        result.taxable += taxable;
        result.tax += taxable * rule.rate.fraction();
    }
    return result;
}

Decimal earnings(const IncomeByCategory& income, SocialContributionScope scope) {
    const IncomeTaxCategorySet categories = incomeCategories(scope);
    Decimal earned;
    for (const auto& [category, amount] : income) {
        if (categories.contains(category)) {
            earned += amount;
        }
    }
    return earned;
}

Decimal socialContributions(const std::vector<SocialContributionRule>& rules,
                            const IncomeByCategory& income) {
    Decimal social;
    for (const auto& rule : rules) {
        const Decimal earned = earnings(income, rule.scope);
        if (!isPositive(earned)) {
            continue;
        }
        const Decimal capped = rule.cap ? smaller(earned, *rule.cap) : earned;
        const Decimal base = atLeastZero(capped - rule.floor.value_or(Decimal(0)));
        social += base * rule.rate.fraction();
    }
    return social;
}

// Non-refundable credits bring the tax down to 0 at most; refundable ones may take it below.
Decimal appliedCredits(const std::vector<TaxCredit>& credits, const Decimal& totalTax) {
    Decimal nonRefundable;
    Decimal refundable;
    for (const auto& credit : credits) {
        (credit.refundable ? refundable : nonRefundable) += credit.amount;
    }
    const Decimal afterNonRefundable = atLeastZero(totalTax - nonRefundable);
    const Decimal afterAll = afterNonRefundable - refundable;
    return totalTax - afterAll;
}

} // namespace

CustomTax::CustomTax(CustomTaxProfile profile)
    : m_profile(std::move(profile)),
      m_ordinaryBrackets(ProgressiveTaxBrackets::fromStoredRows(m_profile.brackets)) {
    if (m_profile.regionalBrackets && !m_profile.regionalBrackets->empty()) {
        m_regionalBrackets = ProgressiveTaxBrackets::fromStoredRows(*m_profile.regionalBrackets);
    }
}

TaxResult CustomTax::computeTax(const IncomeByCategory& income, const ExpenseDeductions&,
                                const Decimal& preTaxContributions) const {
    const auto& investmentRules = listOrEmpty(m_profile.investmentRules);
    const RuleIndex rules = indexRules(investmentRules);
    const IncomeSplit split(income, rules);

    const Decimal allowance = m_profile.allowancePhaseout
                                  ? m_profile.allowancePhaseout->reducedAllowance(
                                        m_profile.personalAllowance, split.phaseoutIncome())
                                  : m_profile.personalAllowance;
    const Decimal profileDeductions = m_profile.totalDeductions();
    const Decimal allDeductions = allowance + profileDeductions + preTaxContributions;
    DeductionLines deductions;
    recordIfPositive(deductions, DeductionType::standard, allowance);
    recordIfPositive(deductions, DeductionType::profile, profileDeductions);
    recordIfPositive(deductions, DeductionType::contribution, preTaxContributions);

    const Decimal taxableOrdinary = atLeastZero(split.ordinaryIncome() - allDeductions);
    TaxLines taxes;
    if (!m_profile.brackets.empty() && isPositive(taxableOrdinary)) {
        recordIfPositive(taxes, TaxCategory::ordinary, m_ordinaryBrackets.tax(taxableOrdinary));
    }

    const InvestmentTax investment = investmentTax(investmentRules, rules, income, split);
    recordIfPositive(taxes, TaxCategory::investmentIncome, investment.tax);

    if (m_profile.socialContributions) {
        recordIfPositive(taxes, TaxCategory::socialContribution,
                         socialContributions(*m_profile.socialContributions, income));
    }

    if (m_regionalBrackets) {
        recordIfPositive(taxes, TaxCategory::state,
                         m_regionalBrackets->tax(taxableOrdinary + investment.taxable));
    }

    const auto& credits = listOrEmpty(m_profile.credits);
    if (!credits.empty()) {
        const Decimal applied = appliedCredits(credits, TaxResult(taxes, {}).totalTax());
        if (isPositive(applied)) {
            taxes.set(TaxCategory::credit, -applied);
        }
    }
    return TaxResult(std::move(taxes), std::move(deductions));
}

} // namespace tallyfern
