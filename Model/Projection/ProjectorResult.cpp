#include "Model/Projection/ProjectorResult.h"

namespace tallyfern {
namespace {

PaymentCategoryAmounts everyCategory(const PaymentCategoryAmounts* amounts) {
    PaymentCategoryAmounts filled;
    for (const PaymentCategory category : kAllPaymentCategories) {
        filled.set(category, amounts ? amounts->valueOr(category, Decimal()) : Decimal());
    }
    return filled;
}

const Decimal kDaysPerAverageMonth = Decimal::precise("30.436875"); // 365.2425 ÷ 12

} // namespace

PaymentCategoryAmounts ProjectorResult::flowAmounts() const {
    const ProjectorPool* pool = standardPool();
    return everyCategory(pool ? &pool->amounts() : nullptr);
}

PaymentCategoryAmounts ProjectorResult::pastFlowAmounts() const {
    const ProjectorPool* pool = standardPool();
    return everyCategory(pool ? &pool->pastAmounts() : nullptr);
}

Decimal ProjectorResult::amount(PaymentCategory category) const {
    const ProjectorPool* pool = standardPool();
    return pool ? pool->amount(category) : Decimal();
}

Decimal ProjectorResult::inflow() const {
    return amount(PaymentCategory::income) + amount(PaymentCategory::withdrawal);
}

Decimal ProjectorResult::outflow() const {
    return amount(PaymentCategory::expense) + amount(PaymentCategory::contribution);
}

Decimal ProjectorResult::pastInflow() const {
    const auto past = pastFlowAmounts();
    return past.valueOr(PaymentCategory::income, Decimal()) +
           past.valueOr(PaymentCategory::withdrawal, Decimal());
}

Decimal ProjectorResult::pastOutflow() const {
    const auto past = pastFlowAmounts();
    return past.valueOr(PaymentCategory::expense, Decimal()) +
           past.valueOr(PaymentCategory::contribution, Decimal());
}

Decimal ProjectorResult::totalTaxes() const {
    const ProjectorPool* pool = standardPool();
    return pool ? pool->totalTaxes() : Decimal();
}

const TaxLines& ProjectorResult::taxes() const {
    static const TaxLines kNone;
    const ProjectorPool* pool = standardPool();
    return pool ? pool->taxes() : kNone;
}

const DeductionLines& ProjectorResult::reportedDeductions() const {
    static const DeductionLines kNone;
    const ProjectorPool* pool = standardPool();
    return pool ? pool->reportedDeductions() : kNone;
}

const IncomeByCategory& ProjectorResult::incomeByCategory() const {
    static const IncomeByCategory kNone;
    const ProjectorPool* pool = standardPool();
    return pool ? pool->income() : kNone;
}

Decimal ProjectorResult::incomeAfterTaxes() const {
    return amount(PaymentCategory::income) - totalTaxes();
}

Decimal ProjectorResult::netCashFlowIn() const {
    return amount(PaymentCategory::income) + amount(PaymentCategory::withdrawal) - totalTaxes();
}

Decimal ProjectorResult::deferredIncome() const {
    const ProjectorPool* pool = taxAdvantagedPool();
    return pool ? pool->amount(PaymentCategory::income) : Decimal();
}

Decimal ProjectorResult::monthlyAverage(PaymentCategory category) const {
    const Decimal total = amount(category);
    if (total.isZero()) {
        return total;
    }
    const Decimal days = Decimal(range.begin().daysTowards(range.end())) + Decimal(1);
    const Decimal months = days / kDaysPerAverageMonth;
    return total / months;
}

std::string ProjectorResult::debugDescription() const {
    std::string text = range.begin().description() + " -> " + range.end().description() + ": ";
    bool first = true;
    for (const auto& [category, value] : flowAmounts()) {
        if (value.isZero()) {
            continue;
        }
        if (!first) {
            text += ';';
        }
        first = false;
        text += code(category);
        text += '=';
        text += value.toString();
    }
    return text;
}

} // namespace tallyfern
