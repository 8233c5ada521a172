#include "Model/Records/IncomeTaxRule.h"

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"

namespace tallyfern {

const IncomeTaxRule::Allocation& IncomeTaxRule::allocation() const {
    static const Allocation empty;
    return m_allocation ? *m_allocation : empty;
}

void IncomeTaxRule::setAllocation(Allocation allocation) {
    m_allocation =
        allocation.empty() ? nullptr : std::make_shared<const Allocation>(std::move(allocation));
}

Decimal IncomeTaxRule::totalShare() const {
    Decimal total;
    for (const auto& [category, percent] : allocation()) {
        total += percent.decimal();
    }
    return total;
}

IncomeByCategory IncomeTaxRule::split(const Decimal& amount,
                                      std::optional<IncomeTaxCategory> defaultCategory) const {
    IncomeByCategory result;
    for (const auto& [category, percent] : allocation()) {
        result.set(category, percent.percentOf(amount));
    }
    const Decimal total = totalShare();
    if (defaultCategory && total < Decimal(100)) {
        const Decimal rest = (amount * (Decimal(100) - total)) / Decimal(100);
        result[*defaultCategory] += rest;
    }
    return result;
}

void IncomeTaxRule::encode(KeyedEncoder& encoder) const {
    for (const auto& [category, percent] : allocation()) {
        encoder.encode(code(category), percent);
    }
}

IncomeTaxRule IncomeTaxRule::decode(const KeyedDecoder& decoder) {
    Allocation allocation;
    for (const auto& key : decoder.keys()) {
        if (const auto category = incomeTaxCategoryFromCode(key)) {
            allocation.set(*category, decoder.decode<Percent>(key));
        }
    }
    return IncomeTaxRule(std::move(allocation));
}

} // namespace tallyfern
