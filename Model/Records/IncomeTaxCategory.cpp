#include "Model/Records/IncomeTaxCategory.h"

#include "Model/Records/CodedEnum.h"
#include "Platform/Coding/Encoder.h"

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
    return coded_enum::fromCode<IncomeTaxCategory>(kCodes, text);
}

void Coding<IncomeTaxCategory>::encode(IncomeTaxCategory category, Encoder& encoder) {
    encoder.encode(code(category));
}

IncomeTaxCategory Coding<IncomeTaxCategory>::decode(const Decoder& decoder) {
    return coded_enum::decode<IncomeTaxCategory>(decoder, kCodes, "IncomeTaxCategory");
}

} // namespace tallyfern
