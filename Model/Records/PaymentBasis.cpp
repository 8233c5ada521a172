#include "Model/Records/PaymentBasis.h"

#include "Model/Records/CodedEnum.h"
#include "Platform/Coding/Encoder.h"

namespace tallyfern {

namespace {

constexpr std::array<std::string_view, 6> kCodes = {"sh", "fx", "un", "yr", "rt", "p"};

} // namespace

std::string_view code(PaymentBasis basis) {
    return kCodes[static_cast<std::size_t>(basis)];
}

std::optional<PaymentBasis> paymentBasisFromCode(std::string_view text) {
    return coded_enum::fromCode<PaymentBasis>(kCodes, text);
}

void Coding<PaymentBasis>::encode(PaymentBasis value, Encoder& encoder) {
    encoder.encode(code(value));
}

PaymentBasis Coding<PaymentBasis>::decode(const Decoder& decoder) {
    return coded_enum::decode<PaymentBasis>(decoder, kCodes, "Basis");
}

} // namespace tallyfern
