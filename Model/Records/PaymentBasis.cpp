/*
 * Turns a basis into its short code and back through one table, so the stored form, the reader and
 * the hash agree.
 */
#include "Model/Records/PaymentBasis.h"

#include "Platform/Coding/Encoder.h"
#include "Platform/Coding/EnumCoding.h"

namespace tallyfern {

namespace {

// Indexed by the enumerator's value, so the order must follow the enum: yearlyShares is 4 and
// gives "rt".
constexpr std::array<std::string_view, 6> kCodes = {"sh", "fx", "un", "yr", "rt", "p"};

} // namespace

std::string_view code(PaymentBasis basis) {
    return kCodes[static_cast<std::size_t>(basis)];
}

std::optional<PaymentBasis> paymentBasisFromCode(std::string_view text) {
    return caseForCode<PaymentBasis>(kCodes, text);
}

void Coding<PaymentBasis>::encode(PaymentBasis value, Encoder& encoder) {
    encoder.encode(code(value));
}

PaymentBasis Coding<PaymentBasis>::decode(const Decoder& decoder) {
    return decodeCode<PaymentBasis>(decoder, "Basis", paymentBasisFromCode);
}

} // namespace tallyfern
