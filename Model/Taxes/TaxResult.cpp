#include "Model/Taxes/TaxResult.h"

namespace tallyfern {

Decimal TaxResult::totalTax() const {
    Decimal total;
    for (const auto& [category, amount] : m_taxes) {
        total += amount;
    }
    return total;
}

Decimal TaxResult::totalDeductions() const {
    Decimal total;
    for (const auto& [type, amount] : m_deductions) {
        total += amount;
    }
    return total;
}

} // namespace tallyfern
