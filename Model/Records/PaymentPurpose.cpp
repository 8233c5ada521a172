#include "Model/Records/PaymentPurpose.h"

#include "Model/Records/CodedEnum.h"
#include "Platform/Coding/Encoder.h"

namespace tallyfern {

namespace {

constexpr std::array<std::string_view, 3> kCodes = {"gen", "reg", "spe"};

} // namespace

std::string_view code(PaymentPurpose purpose) {
    return kCodes[static_cast<std::size_t>(purpose)];
}

std::optional<PaymentPurpose> paymentPurposeFromCode(std::string_view text) {
    return coded_enum::fromCode<PaymentPurpose>(kCodes, text);
}

void Coding<PaymentPurpose>::encode(PaymentPurpose value, Encoder& encoder) {
    encoder.encode(code(value));
}

PaymentPurpose Coding<PaymentPurpose>::decode(const Decoder& decoder) {
    return coded_enum::decode<PaymentPurpose>(decoder, kCodes, "PaymentPurpose");
}

} // namespace tallyfern
