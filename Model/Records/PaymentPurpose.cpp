#include "Model/Records/PaymentPurpose.h"

#include "Platform/Coding/Encoder.h"
#include "Platform/Coding/EnumCoding.h"

namespace tallyfern {

namespace {

constexpr std::array<std::string_view, 3> kCodes = {"gen", "reg", "spe"};

} // namespace

std::string_view code(PaymentPurpose purpose) {
    return kCodes[static_cast<std::size_t>(purpose)];
}

std::optional<PaymentPurpose> paymentPurposeFromCode(std::string_view text) {
    return caseForCode<PaymentPurpose>(kCodes, text);
}

void Coding<PaymentPurpose>::encode(PaymentPurpose value, Encoder& encoder) {
    encoder.encode(code(value));
}

PaymentPurpose Coding<PaymentPurpose>::decode(const Decoder& decoder) {
    return decodeCode<PaymentPurpose>(decoder, "PaymentPurpose", paymentPurposeFromCode);
}

} // namespace tallyfern
