#include "Model/Taxes/TaxCredit.h"

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"
#include "Platform/Hashing.h"

namespace tallyfern {

void TaxCredit::encode(KeyedEncoder& encoder) const {
    encoder.encode("id", id);
    encoder.encode("l", label);
    encoder.encode("a", amount);
    encoder.encode("ref", refundable);
}

TaxCredit TaxCredit::decode(const KeyedDecoder& decoder) {
    return TaxCredit{
        decoder.decodeIfPresent<Uuid>("id").value_or(Uuid::random()),
        decoder.decodeIfPresent<std::string>("l").value_or(std::string()),
        decoder.decodeIfPresent<Decimal>("a").value_or(Decimal(0)),
        decoder.decodeIfPresent<bool>("ref").value_or(false),
    };
}

} // namespace tallyfern

std::size_t
std::hash<tallyfern::TaxCredit>::operator()(const tallyfern::TaxCredit& credit) const noexcept {
    return tallyfern::HashBuilder()
        .add(credit.id)
        .add(credit.label)
        .add(credit.amount)
        .add(credit.refundable)
        .value();
}
