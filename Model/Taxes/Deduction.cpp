#include "Model/Taxes/Deduction.h"

#include "Model/Taxes/TaxHashing.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"

namespace tallyfern {

void Deduction::encode(KeyedEncoder& encoder) const {
    encoder.encode("id", id);
    if (!label.empty()) {
        encoder.encode("l", label);
    }
    if (!amount.isZero()) {
        encoder.encode("a", amount);
    }
}

Deduction Deduction::decode(const KeyedDecoder& decoder) {
    return Deduction{
        decoder.decodeIfPresent<Uuid>("id").value_or(Uuid::random()),
        decoder.decodeIfPresent<std::string>("l").value_or(std::string()),
        decoder.decodeIfPresent<Decimal>("a").value_or(Decimal(0)),
    };
}

} // namespace tallyfern

std::size_t
std::hash<tallyfern::Deduction>::operator()(const tallyfern::Deduction& deduction) const noexcept {
    std::size_t seed = 0;
    tallyfern::tax_hashing::add(seed, deduction.id);
    tallyfern::tax_hashing::add(seed, deduction.label);
    tallyfern::tax_hashing::add(seed, deduction.amount);
    return seed;
}
