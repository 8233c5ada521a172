#include "Model/Taxes/SocialContributionScope.h"

#include "Model/Records/CodedEnum.h"
#include "Platform/Coding/Encoder.h"

namespace tallyfern {

namespace {
constexpr std::array<std::string_view, 3> kCodes = {"ae", "em", "se"};
} // namespace

std::string_view code(SocialContributionScope scope) {
    return kCodes[static_cast<std::size_t>(scope)];
}

std::optional<SocialContributionScope> socialContributionScopeFromCode(std::string_view text) {
    return coded_enum::fromCode<SocialContributionScope>(kCodes, text);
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
    return coded_enum::decode<SocialContributionScope>(decoder, kCodes, "SocialContributionScope");
}

} // namespace tallyfern
