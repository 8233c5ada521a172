#include "Model/Taxes/IncomeTaxCategory.h"

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"

#include <string>

namespace tallyfern {

namespace {

// In declaration order.
constexpr std::array<std::string_view, kIncomeTaxCategoryCount> kCodes = {
    "o", "s",    "c",  "b",   "t",   "a",      "p",       "i",        "d",
    "q", "ss", "199a", "cg", "roc", "rental", "royalty", "cashBack", "rd",
};

} // namespace

std::string_view code(IncomeTaxCategory category) { return kCodes[indexOf(category)]; }

std::optional<IncomeTaxCategory> incomeTaxCategoryFromCode(std::string_view text) {
    for (std::size_t index = 0; index < kCodes.size(); ++index) {
        if (kCodes[index] == text) {
            return static_cast<IncomeTaxCategory>(index);
        }
    }
    return std::nullopt;
}

void Coding<IncomeTaxCategory>::encode(IncomeTaxCategory category, Encoder& encoder) {
    encoder.encode(code(category));
}

IncomeTaxCategory Coding<IncomeTaxCategory>::decode(const Decoder& decoder) {
    const std::string text = decoder.decodeString();
    if (const auto category = incomeTaxCategoryFromCode(text)) {
        return *category;
    }
    decoder.dataCorrupted("Unknown IncomeTaxCategory raw value: " + text);
}

} // namespace tallyfern
