#pragma once

// One pool of projected money in one period (`Projector::Pool`): the flows of one account tax
// status, the money moved by one contribution or withdrawal item, or the value of one holding.
// Amounts are those of the period, except `balance`, which is the amount at its end. The maps by
// category are fixed arrays with a presence mask: a category that had no flow is absent, which
// is not the same as present with 0; readers count an absent category as 0.
// A plain value.

#include "Model/Payments/PaymentCategory.h"
#include "Model/Taxes/AccountTaxStatus.h"
#include "Model/Taxes/EnumMap.h"
#include "Model/Taxes/IncomeTaxRule.h"
#include "Model/Taxes/TaxResult.h"
#include "Platform/Decimal.h"

namespace tallyfern {

using PaymentCategoryAmounts = EnumMap<PaymentCategory, kAllPaymentCategories.size(), Decimal>;

struct ProjectorPool {
    Decimal balance;
    Decimal contributions;
    Decimal injections;
    Decimal growth;
    Decimal surplusInflow;
    AccountTaxStatus taxStatus = AccountTaxStatus::standardDefault;
    PaymentCategoryAmounts amounts;     // by the paying item's payment category
    PaymentCategoryAmounts pastAmounts; // the part of `amounts` paid before the cutoff
    IncomeByCategory income;            // taxable income
    TaxLines taxes;
    DeductionLines reportedDeductions;

    ProjectorPool() = default;
    // An empty pool: every amount 0, every map empty.
    explicit ProjectorPool(AccountTaxStatus status) : taxStatus(status) {}
    ProjectorPool(Decimal balance, Decimal contributions, Decimal injections, Decimal growth,
                  Decimal surplusInflow, AccountTaxStatus taxStatus, PaymentCategoryAmounts amounts,
                  PaymentCategoryAmounts pastAmounts, IncomeByCategory income, TaxLines taxes,
                  DeductionLines reportedDeductions)
        : balance(balance), contributions(contributions), injections(injections), growth(growth),
          surplusInflow(surplusInflow), taxStatus(taxStatus), amounts(std::move(amounts)),
          pastAmounts(std::move(pastAmounts)), income(std::move(income)), taxes(std::move(taxes)),
          reportedDeductions(std::move(reportedDeductions)) {}

    // An absent category counts as 0.
    [[nodiscard]] Decimal amount(PaymentCategory category) const {
        return amounts.valueOr(category, Decimal());
    }
    // The sum of every tax line (credits are negative lines).
    [[nodiscard]] Decimal totalTaxes() const;
    // income + withdrawal − expense − contribution − taxes, in that order; reinvestment is left
    // out.
    [[nodiscard]] Decimal netFlow() const;

    friend bool operator==(const ProjectorPool&, const ProjectorPool&) = default;
};

} // namespace tallyfern
