#include "Model/Projection/ProjectorPool.h"

namespace tallyfern {

Decimal ProjectorPool::totalTaxes() const {
    Decimal total;
    for (const auto& [category, amount] : taxes) {
        total += amount;
    }
    return total;
}

Decimal ProjectorPool::netFlow() const {
    return amount(PaymentCategory::income) + amount(PaymentCategory::withdrawal) -
           amount(PaymentCategory::expense) - amount(PaymentCategory::contribution) - totalTaxes();
}

} // namespace tallyfern
