/*
 * Turns a category into its stored code or its display name by table lookup, and reads a category
 * back from the code alone.
 */
#include "Model/Records/PaymentCategory.h"

#include "Platform/Coding/Encoder.h"
#include "Platform/Coding/EnumCoding.h"

namespace tallyfern {

namespace {

// Indexed by the enumerator's value, so both tables must keep the enum's order: contribution is 3,
// giving "ctrb" and "Contribution".
constexpr std::array<std::string_view, 5> kCodes = {"inc", "exp", "reinv", "ctrb", "wdrl"};
// For display only: no reader here accepts these texts.
constexpr std::array<std::string_view, 5> kNames = {"Income", "Expense", "Reinvestment",
                                                    "Contribution", "Withdrawal"};

} // namespace

std::string_view code(PaymentCategory category) {
    return kCodes[static_cast<std::size_t>(category)];
}

std::optional<PaymentCategory> paymentCategoryFromCode(std::string_view text) {
    return caseForCode<PaymentCategory>(kCodes, text);
}

std::string_view name(PaymentCategory category) {
    return kNames[static_cast<std::size_t>(category)];
}

void Coding<PaymentCategory>::encode(PaymentCategory value, Encoder& encoder) {
    encoder.encode(code(value));
}

PaymentCategory Coding<PaymentCategory>::decode(const Decoder& decoder) {
    return decodeCode<PaymentCategory>(decoder, "PaymentCategory", paymentCategoryFromCode);
}

} // namespace tallyfern
