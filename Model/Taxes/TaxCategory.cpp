#include "Model/Taxes/TaxCategory.h"

#include "Platform/Coding/Encoder.h"
#include "Platform/Coding/EnumCoding.h"

namespace tallyfern {

namespace {

constexpr std::array<std::string_view, kTaxCategoryCount> kCodes = {
    "o", "q", "199a", "m", "ss", "n", "s", "sc", "ii", "cr", "c",
};

constexpr std::array<std::string_view, kTaxCategoryCount> kDisplayNames = {
    "Federal Income", "Qualified Dividends", "Section 199A",
    "Medicare",       "Social Security",     "Net Investment Income",
    "State",          "Social Contribution", "Investment Income",
    "Tax Credits",    "Child Tax Credit",
};

} // namespace

std::string_view code(TaxCategory category) {
    return kCodes[static_cast<std::size_t>(category)];
}

std::optional<TaxCategory> taxCategoryFromCode(std::string_view text) {
    return caseForCode<TaxCategory>(kCodes, text);
}

std::string_view displayName(TaxCategory category) {
    return kDisplayNames[static_cast<std::size_t>(category)];
}

void Coding<TaxCategory>::encode(TaxCategory category, Encoder& encoder) {
    encoder.encode(code(category));
}

TaxCategory Coding<TaxCategory>::decode(const Decoder& decoder) {
    return decodeCode<TaxCategory>(decoder, "TaxCategory", taxCategoryFromCode);
}

} // namespace tallyfern
