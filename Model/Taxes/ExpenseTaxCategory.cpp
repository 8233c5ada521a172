#include "Model/Taxes/ExpenseTaxCategory.h"

#include "Platform/Coding/Encoder.h"
#include "Platform/Coding/EnumCoding.h"

namespace tallyfern {

namespace {
constexpr std::array<std::string_view, kExpenseTaxCategoryCount> kCodes = {"n"};
} // namespace

std::string_view code(ExpenseTaxCategory category) {
    return kCodes[static_cast<std::size_t>(category)];
}

std::optional<ExpenseTaxCategory> expenseTaxCategoryFromCode(std::string_view text) {
    return caseForCode<ExpenseTaxCategory>(kCodes, text);
}

void Coding<ExpenseTaxCategory>::encode(ExpenseTaxCategory category, Encoder& encoder) {
    encoder.encode(code(category));
}

ExpenseTaxCategory Coding<ExpenseTaxCategory>::decode(const Decoder& decoder) {
    return decodeCode<ExpenseTaxCategory>(decoder, "ExpenseTaxCategory",
                                          expenseTaxCategoryFromCode);
}

} // namespace tallyfern
