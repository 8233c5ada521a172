#include "Model/Taxes/TaxProfile.h"

#include "Model/Taxes/CustomTax.h"
#include "Model/Taxes/TaxHashing.h"
#include "Model/Taxes/USTax.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"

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
    std::size_t seed = 0;
    if (const auto* us = profile.usProfile()) {
        tallyfern::tax_hashing::combine(seed, 0);
        tallyfern::tax_hashing::add(seed, *us);
    } else {
        tallyfern::tax_hashing::combine(seed, 1);
        tallyfern::tax_hashing::add(seed, *profile.customProfile());
    }
    return seed;
}
