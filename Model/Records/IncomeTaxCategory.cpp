#include "Model/Records/IncomeTaxCategory.h"

#include "Platform/Coding/Encoder.h"
#include "Platform/Coding/EnumCoding.h"

namespace tallyfern {

namespace {

// In declaration order.
constexpr std::array<std::string_view, kIncomeTaxCategoryCount> kCodes = {
    "o", "s",  "c",    "b",  "t",   "a",      "p",       "i",        "d",
    "q", "ss", "199a", "cg", "roc", "rental", "royalty", "cashBack", "rd",
};

} // namespace

std::string_view code(IncomeTaxCategory category) {
    return kCodes[indexOf(category)];
}

std::optional<IncomeTaxCategory> incomeTaxCategoryFromCode(std::string_view text) {
    return caseForCode<IncomeTaxCategory>(kCodes, text);
}

void Coding<IncomeTaxCategory>::encode(IncomeTaxCategory category, Encoder& encoder) {
    encoder.encode(code(category));
}

IncomeTaxCategory Coding<IncomeTaxCategory>::decode(const Decoder& decoder) {
    return decodeCode<IncomeTaxCategory>(decoder, "IncomeTaxCategory", incomeTaxCategoryFromCode);
}

} // namespace tallyfern
