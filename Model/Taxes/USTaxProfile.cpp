#include "Model/Taxes/USTaxProfile.h"

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"
#include "Platform/Hashing.h"

namespace tallyfern {

namespace {

template <class T> bool hasEntries(const std::optional<std::vector<T>>& list) {
    return list && !list->empty();
}

} // namespace

Decimal USTaxProfile::totalDeductions() const {
    if (hasEntries(deductions)) {
        Decimal total;
        for (const auto& deduction : *deductions) {
            total += deduction.amount;
        }
        return total;
    }
    return additionalDeductions.value_or(Decimal(0));
}

void USTaxProfile::encode(KeyedEncoder& encoder) const {
    encoder.encode("fs", filingStatus);
    if (dependents != 0) {
        encoder.encode("dep", dependents);
    }
    if (hasEntries(stateBrackets)) {
        encoder.encode("sb", *stateBrackets);
    }
    encoder.encodeIfPresent("ad", additionalDeductions);
    if (hasEntries(deductions)) {
        encoder.encode("ded", *deductions);
    }
}

USTaxProfile USTaxProfile::decode(const KeyedDecoder& decoder) {
    USTaxProfile profile;
    profile.filingStatus =
        decoder.decodeIfPresent<FilingStatus>("fs").value_or(FilingStatus::single);
    profile.dependents = decoder.decodeIfPresent<std::int64_t>("dep").value_or(0);
    profile.stateBrackets = decoder.decodeIfPresent<std::vector<TaxBracketRow>>("sb");
    profile.additionalDeductions = decoder.decodeIfPresent<Decimal>("ad");
    profile.deductions = decoder.decodeIfPresent<std::vector<Deduction>>("ded");
    return profile;
}

} // namespace tallyfern

std::size_t std::hash<tallyfern::USTaxProfile>::operator()(
    const tallyfern::USTaxProfile& profile) const noexcept {
    return tallyfern::HashBuilder()
        .add(profile.filingStatus)
        .add(profile.dependents)
        .add(profile.stateBrackets)
        .add(profile.additionalDeductions)
        .add(profile.deductions)
        .value();
}
