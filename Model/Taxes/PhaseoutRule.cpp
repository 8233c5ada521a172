#include "Model/Taxes/PhaseoutRule.h"

#include "Model/Taxes/TaxHashing.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"

#include <algorithm>

namespace tallyfern {

namespace {
Decimal atLeastZero(const Decimal& value) {
    return value < Decimal(0) ? Decimal(0) : value;
}
} // namespace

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
    std::size_t seed = 0;
    tallyfern::tax_hashing::add(seed, rule.threshold);
    tallyfern::tax_hashing::add(seed, rule.reductionRate);
    return seed;
}
