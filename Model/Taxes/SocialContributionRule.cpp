#include "Model/Taxes/SocialContributionRule.h"

#include "Model/Taxes/TaxHashing.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"

namespace tallyfern {

void SocialContributionRule::encode(KeyedEncoder& encoder) const {
    encoder.encode("id", id);
    encoder.encode("l", label);
    encoder.encode("r", rate);
    encoder.encode("s", scope);
    encoder.encodeIfPresent("fl", floor);
    encoder.encodeIfPresent("ca", cap);
}

SocialContributionRule SocialContributionRule::decode(const KeyedDecoder& decoder) {
    return SocialContributionRule{
        decoder.decodeIfPresent<Uuid>("id").value_or(Uuid::random()),
        decoder.decodeIfPresent<std::string>("l").value_or(std::string()),
        decoder.decodeIfPresent<Percent>("r").value_or(Percent(0)),
        decoder.decodeIfPresent<SocialContributionScope>("s").value_or(
            SocialContributionScope::allEarned),
        decoder.decodeIfPresent<Decimal>("fl"),
        decoder.decodeIfPresent<Decimal>("ca"),
    };
}

} // namespace tallyfern

std::size_t std::hash<tallyfern::SocialContributionRule>::operator()(
    const tallyfern::SocialContributionRule& rule) const noexcept {
    std::size_t seed = 0;
    tallyfern::tax_hashing::add(seed, rule.id);
    tallyfern::tax_hashing::add(seed, rule.label);
    tallyfern::tax_hashing::add(seed, rule.rate);
    tallyfern::tax_hashing::add(seed, rule.scope);
    tallyfern::tax_hashing::add(seed, rule.floor);
    tallyfern::tax_hashing::add(seed, rule.cap);
    return seed;
}
