#include "Model/Projection/ProjectorPool.h"

namespace tallyfern {
namespace {

const PoolCategories kNoCategories;

std::unique_ptr<PoolCategories> copyOf(const std::unique_ptr<PoolCategories>& categories) {
    return categories ? std::make_unique<PoolCategories>(*categories) : nullptr;
}

} // namespace

ProjectorPool::ProjectorPool(Decimal balance, Decimal contributions, Decimal injections,
                             Decimal growth, Decimal surplusInflow, AccountTaxStatus taxStatus,
                             PaymentCategoryAmounts amounts, PaymentCategoryAmounts pastAmounts,
                             IncomeByCategory income, TaxLines taxes,
                             DeductionLines reportedDeductions)
    : balance(balance), contributions(contributions), injections(injections), growth(growth),
      surplusInflow(surplusInflow), taxStatus(taxStatus),
      m_categories(std::make_unique<PoolCategories>(
          PoolCategories{std::move(amounts), std::move(pastAmounts), std::move(income),
                         std::move(taxes), std::move(reportedDeductions)})) {}

ProjectorPool::ProjectorPool(const ProjectorPool& other)
    : balance(other.balance), contributions(other.contributions), injections(other.injections),
      growth(other.growth), surplusInflow(other.surplusInflow), taxStatus(other.taxStatus),
      m_categories(copyOf(other.m_categories)) {}

ProjectorPool& ProjectorPool::operator=(const ProjectorPool& other) {
    if (this != &other) {
        ProjectorPool copy(other);
        *this = std::move(copy);
    }
    return *this;
}

const PoolCategories& ProjectorPool::categories() const {
    return m_categories ? *m_categories : kNoCategories;
}

PoolCategories& ProjectorPool::editCategories() {
    if (!m_categories) {
        m_categories = std::make_unique<PoolCategories>();
    }
    return *m_categories;
}

Decimal ProjectorPool::totalTaxes() const {
    Decimal total;
    for (const auto& [category, amount] : taxes()) {
        total += amount;
    }
    return total;
}

Decimal ProjectorPool::netFlow() const {
    return amount(PaymentCategory::income) + amount(PaymentCategory::withdrawal) -
           amount(PaymentCategory::expense) - amount(PaymentCategory::contribution) - totalTaxes();
}

bool operator==(const ProjectorPool& a, const ProjectorPool& b) {
    return a.balance == b.balance && a.contributions == b.contributions &&
           a.injections == b.injections && a.growth == b.growth &&
           a.surplusInflow == b.surplusInflow && a.taxStatus == b.taxStatus &&
           a.categories() == b.categories();
}

} // namespace tallyfern
