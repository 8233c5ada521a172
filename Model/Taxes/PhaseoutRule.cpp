#include "Model/Taxes/PhaseoutRule.h"

#include "Model/Taxes/TaxAmounts.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"
#include "Platform/Hashing.h"

#include <algorithm>

namespace tallyfern {

Decimal PhaseoutRule::reducedAllowance(const Decimal& allowance, const Decimal& income) const {
    const Decimal excess = atLeastZero(income - threshold);
    const Decimal loss = excess * reductionRate;
    return atLeastZero(allowance - loss);
}

void PhaseoutRule::encode(KeyedEncoder& encoder) const {
    encoder.encode("th", threshold);
    encoder.encode("rr", reductionRate);
}

PhaseoutRule PhaseoutRule::decode(const KeyedDecoder& decoder) {
    return PhaseoutRule{decoder.decode<Decimal>("th"), decoder.decode<Decimal>("rr")};
}

} // namespace tallyfern

std::size_t
std::hash<tallyfern::PhaseoutRule>::operator()(const tallyfern::PhaseoutRule& rule) const noexcept {
    return tallyfern::HashBuilder().add(rule.threshold).add(rule.reductionRate).value();
}
