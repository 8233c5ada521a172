#include "Model/Taxes/SocialContributionScope.h"

#include "Platform/Coding/Encoder.h"
#include "Platform/Coding/EnumCoding.h"

namespace tallyfern {

namespace {
constexpr std::array<std::string_view, 3> kCodes = {"ae", "em", "se"};
} // namespace

std::string_view code(SocialContributionScope scope) {
    return kCodes[static_cast<std::size_t>(scope)];
}

std::optional<SocialContributionScope> socialContributionScopeFromCode(std::string_view text) {
    return caseForCode<SocialContributionScope>(kCodes, text);
}

IncomeTaxCategorySet incomeCategories(SocialContributionScope scope) {
    switch (scope) {
    case SocialContributionScope::allEarned:
        return employmentCategories().united(selfEmploymentCategories());
    case SocialContributionScope::employed:
        return employmentCategories();
    case SocialContributionScope::selfEmployed:
        return selfEmploymentCategories();
    }
    return {};
}

void Coding<SocialContributionScope>::encode(SocialContributionScope scope, Encoder& encoder) {
    encoder.encode(code(scope));
}

SocialContributionScope Coding<SocialContributionScope>::decode(const Decoder& decoder) {
    return decodeCode<SocialContributionScope>(decoder, "SocialContributionScope",
                                               socialContributionScopeFromCode);
}

} // namespace tallyfern
