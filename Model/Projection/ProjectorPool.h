#pragma once

// One pool of projected money in one period (`Projector::Pool`): the flows of one account tax
// status, the money moved by one contribution or withdrawal item, or the value of one holding.
// Amounts are those of the period, except `balance`, which is the amount at its end.
//
// The maps by category are fixed arrays with a presence mask: a category that had no flow is
// absent, which is not the same as present with 0; readers count an absent category as 0. Only
// tax-status pools ever fill them, so the five maps live in one block allocated on the first
// write (`editCategories`): a long run holds thousands of transfer and value pools that stay
// small. A pool without the block reads as five empty maps. Copies are deep; a plain value.

#include "Model/Records/PaymentCategory.h"
#include "Model/Records/AccountTaxStatus.h"
#include "Model/Records/EnumMap.h"
#include "Model/Records/IncomeTaxRule.h"
#include "Model/Taxes/TaxResult.h"
#include "Platform/Decimal.h"

#include <memory>

namespace tallyfern {

using PaymentCategoryAmounts = EnumMap<PaymentCategory, kAllPaymentCategories.size(), Decimal>;

// The category maps of a pool.
struct PoolCategories {
    PaymentCategoryAmounts amounts;     // by the paying item's payment category
    PaymentCategoryAmounts pastAmounts; // the part of `amounts` paid before the cutoff
    IncomeByCategory income;            // taxable income
    TaxLines taxes;
    DeductionLines reportedDeductions;

    friend bool operator==(const PoolCategories&, const PoolCategories&) = default;
};

class ProjectorPool {
public:
    Decimal balance;
    Decimal contributions;
    Decimal injections;
    Decimal growth;
    Decimal surplusInflow;
    AccountTaxStatus taxStatus = AccountTaxStatus::standardDefault;

    ProjectorPool() = default;
    // An empty pool: every amount 0, every map empty.
    explicit ProjectorPool(AccountTaxStatus status) : taxStatus(status) {}
    ProjectorPool(Decimal balance, Decimal contributions, Decimal injections, Decimal growth,
                  Decimal surplusInflow, AccountTaxStatus taxStatus, PaymentCategoryAmounts amounts,
                  PaymentCategoryAmounts pastAmounts, IncomeByCategory income, TaxLines taxes,
                  DeductionLines reportedDeductions);
    ProjectorPool(const ProjectorPool& other);
    ProjectorPool(ProjectorPool&&) noexcept = default;
    ProjectorPool& operator=(const ProjectorPool& other);
    ProjectorPool& operator=(ProjectorPool&&) noexcept = default;
    ~ProjectorPool() = default;

    [[nodiscard]] const PaymentCategoryAmounts& amounts() const { return categories().amounts; }
    [[nodiscard]] const PaymentCategoryAmounts& pastAmounts() const {
        return categories().pastAmounts;
    }
    [[nodiscard]] const IncomeByCategory& income() const { return categories().income; }
    [[nodiscard]] const TaxLines& taxes() const { return categories().taxes; }
    [[nodiscard]] const DeductionLines& reportedDeductions() const {
        return categories().reportedDeductions;
    }
    // The maps for writing; makes them on first use.
    PoolCategories& editCategories();

    // An absent category counts as 0.
    [[nodiscard]] Decimal amount(PaymentCategory category) const {
        return amounts().valueOr(category, Decimal());
    }
    // The sum of every tax line (credits are negative lines).
    [[nodiscard]] Decimal totalTaxes() const;
    // income + withdrawal − expense − contribution − taxes, in that order; reinvestment is left
    // out.
    [[nodiscard]] Decimal netFlow() const;

    friend bool operator==(const ProjectorPool& a, const ProjectorPool& b);

private:
    [[nodiscard]] const PoolCategories& categories() const;

    std::unique_ptr<PoolCategories> m_categories;
};

} // namespace tallyfern
