#include "Model/Taxes/CustomTaxProfile.h"

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"
#include "Platform/Hashing.h"

namespace tallyfern {

namespace {

template <class T>
void encodeIfNotEmpty(KeyedEncoder& encoder, std::string_view key,
                      const std::optional<std::vector<T>>& list) {
    if (list && !list->empty()) {
        encoder.encode(key, *list);
    }
}

} // namespace

Decimal CustomTaxProfile::totalDeductions() const {
    Decimal total;
    if (deductions) {
        for (const auto& deduction : *deductions) {
            total += deduction.amount;
        }
    }
    return total;
}

void CustomTaxProfile::encode(KeyedEncoder& encoder) const {
    if (!personalAllowance.isZero()) {
        encoder.encode("pa", personalAllowance);
    }
    if (!brackets.empty()) {
        encoder.encode("br", brackets);
    }
    encodeIfNotEmpty(encoder, "soc", socialContributions);
    encodeIfNotEmpty(encoder, "inv", investmentRules);
    encodeIfNotEmpty(encoder, "cr", credits);
    encoder.encodeIfPresent("apo", allowancePhaseout);
    encodeIfNotEmpty(encoder, "rb", regionalBrackets);
    encodeIfNotEmpty(encoder, "ded", deductions);
}

CustomTaxProfile CustomTaxProfile::decode(const KeyedDecoder& decoder) {
    CustomTaxProfile profile;
    profile.personalAllowance = decoder.decodeIfPresent<Decimal>("pa").value_or(Decimal(0));
    profile.brackets = decoder.decodeIfPresent<std::vector<TaxBracketRow>>("br").value_or(
        std::vector<TaxBracketRow>{});
    profile.socialContributions =
        decoder.decodeIfPresent<std::vector<SocialContributionRule>>("soc");
    profile.investmentRules = decoder.decodeIfPresent<std::vector<InvestmentTaxRule>>("inv");
    profile.credits = decoder.decodeIfPresent<std::vector<TaxCredit>>("cr");
    profile.allowancePhaseout = decoder.decodeIfPresent<PhaseoutRule>("apo");
    profile.regionalBrackets = decoder.decodeIfPresent<std::vector<TaxBracketRow>>("rb");
    profile.deductions = decoder.decodeIfPresent<std::vector<Deduction>>("ded");
    return profile;
}

} // namespace tallyfern

std::size_t std::hash<tallyfern::CustomTaxProfile>::operator()(
    const tallyfern::CustomTaxProfile& profile) const noexcept {
    return tallyfern::HashBuilder()
        .add(profile.personalAllowance)
        .add(profile.brackets)
        .add(profile.socialContributions)
        .add(profile.investmentRules)
        .add(profile.credits)
        .add(profile.allowancePhaseout)
        .add(profile.regionalBrackets)
        .add(profile.deductions)
        .value();
}
