#include "Model/Taxes/SocialContributionRule.h"

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"
#include "Platform/Hashing.h"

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
    return tallyfern::HashBuilder()
        .add(rule.id)
        .add(rule.label)
        .add(rule.rate)
        .add(rule.scope)
        .add(rule.floor)
        .add(rule.cap)
        .value();
}
