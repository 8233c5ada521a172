#include "Model/Taxes/DeductionType.h"

#include "Platform/Coding/Encoder.h"
#include "Platform/Coding/EnumCoding.h"

namespace tallyfern {

namespace {

constexpr std::array<std::string_view, kDeductionTypeCount> kCodes = {"std", "qbi", "prof", "cont"};

constexpr std::array<std::string_view, kDeductionTypeCount> kDisplayNames = {
    "Standard Deduction", "Section 199A (QBI)", "Above-the-Line", "Pre-tax Contributions"};

} // namespace

std::string_view code(DeductionType type) {
    return kCodes[static_cast<std::size_t>(type)];
}

std::optional<DeductionType> deductionTypeFromCode(std::string_view text) {
    return caseForCode<DeductionType>(kCodes, text);
}

std::string_view displayName(DeductionType type) {
    return kDisplayNames[static_cast<std::size_t>(type)];
}

void Coding<DeductionType>::encode(DeductionType type, Encoder& encoder) {
    encoder.encode(code(type));
}

DeductionType Coding<DeductionType>::decode(const Decoder& decoder) {
    return decodeCode<DeductionType>(decoder, "DeductionType", deductionTypeFromCode);
}

} // namespace tallyfern
