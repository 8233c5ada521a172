#include "Model/Taxes/TaxProfile.h"

#include "Model/Taxes/CustomTax.h"
#include "Model/Taxes/USTax.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"
#include "Platform/Hashing.h"

namespace tallyfern {

namespace {

constexpr std::string_view kUSKey = "us";
constexpr std::string_view kCustomKey = "custom";
constexpr std::string_view kPayloadKey = "_0";

} // namespace

std::unique_ptr<TaxCalculator> TaxProfile::makeCalculator(int year) const {
    if (const auto* profile = usProfile()) {
        return std::make_unique<USTax>(*profile, year);
    }
    return std::make_unique<CustomTax>(*customProfile());
}

void TaxProfile::encode(KeyedEncoder& encoder) const {
    if (const auto* profile = usProfile()) {
        encoder.nestedKeyed(kUSKey).encode(kPayloadKey, *profile);
    } else {
        encoder.nestedKeyed(kCustomKey).encode(kPayloadKey, *customProfile());
    }
}

TaxProfile TaxProfile::decode(const KeyedDecoder& decoder) {
    const bool hasUS = decoder.contains(kUSKey);
    const bool hasCustom = decoder.contains(kCustomKey);
    if (hasUS == hasCustom) {
        throw DecodingError(DecodingError::Kind::typeMismatch, decoder.path(),
                            "Invalid number of keys found, expected one.");
    }
    if (hasUS) {
        return us(decoder.nestedKeyed(kUSKey).decode<USTaxProfile>(kPayloadKey));
    }
    return custom(decoder.nestedKeyed(kCustomKey).decode<CustomTaxProfile>(kPayloadKey));
}

} // namespace tallyfern

std::size_t
std::hash<tallyfern::TaxProfile>::operator()(const tallyfern::TaxProfile& profile) const noexcept {
    if (const auto* us = profile.usProfile()) {
        return tallyfern::HashBuilder().addRaw(0).add(*us).value();
    }
    return tallyfern::HashBuilder().addRaw(1).add(*profile.customProfile()).value();
}
