#include "Model/Taxes/Deduction.h"

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"
#include "Platform/Hashing.h"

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
    return tallyfern::HashBuilder()
        .add(deduction.id)
        .add(deduction.label)
        .add(deduction.amount)
        .value();
}
