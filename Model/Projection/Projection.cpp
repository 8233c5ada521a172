#include "Model/Projection/Projection.h"

#include "Platform/Clock.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"
#include "Platform/Hashing.h"

namespace tallyfern {

std::string_view code(ProjectionType type) {
    return type == ProjectionType::rate ? "rate" : "amount";
}

ProjectionType parseProjectionType(std::string_view text) {
    if (text == "rate") {
        return ProjectionType::rate;
    }
    if (text == "amount") {
        return ProjectionType::amount;
    }
    throw DecodingError::dataCorrupted({},
                                       "Unknown ProjectionType raw value: " + std::string(text));
}

void Coding<ProjectionType>::encode(ProjectionType type, Encoder& encoder) {
    encoder.encode(code(type));
}

ProjectionType Coding<ProjectionType>::decode(const Decoder& decoder) {
    const std::string text = decoder.decodeString();
    try {
        return parseProjectionType(text);
    } catch (const DecodingError& error) {
        decoder.dataCorrupted(error.description());
    }
}

Projection Projection::make(std::string projectionId, PoolKey poolKey, ProjectionType type,
                            std::optional<Decimal> fraction, std::optional<Decimal> annualRate,
                            std::optional<Decimal> annualAmount, std::optional<std::string> label,
                            std::optional<AccountTaxStatus> taxStatus, const Clock& clock) {
    return Projection{std::move(projectionId),
                      std::move(poolKey),
                      clock.now(),
                      type,
                      fraction,
                      annualRate,
                      annualAmount,
                      std::move(label),
                      taxStatus};
}

void Projection::encode(KeyedEncoder& encoder) const {
    encoder.encode("id", projectionId);
    encoder.encode("pk", poolKey);
    encoder.encode("lm", modified);
    encoder.encode("t", type);
    encoder.encodeIfPresent("fr", fraction);
    encoder.encodeIfPresent("ar", annualRate);
    encoder.encodeIfPresent("aa", annualAmount);
    encoder.encodeIfPresent("lb", label);
    encoder.encodeIfPresent("ts", taxStatus);
}

Projection Projection::decode(const KeyedDecoder& decoder) {
    Projection rule;
    rule.projectionId = decoder.decode<std::string>("id");
    rule.poolKey = decoder.decode<PoolKey>("pk");
    rule.modified = decoder.decodeIfPresent<Instant>("lm").value_or(Instant::distantPast());
    rule.type = decoder.decode<ProjectionType>("t");
    rule.fraction = decoder.decodeIfPresent<Decimal>("fr");
    rule.annualRate = decoder.decodeIfPresent<Decimal>("ar");
    rule.annualAmount = decoder.decodeIfPresent<Decimal>("aa");
    rule.label = decoder.decodeIfPresent<std::string>("lb");
    rule.taxStatus = decoder.decodeIfPresent<AccountTaxStatus>("ts");
    return rule;
}

} // namespace tallyfern

std::size_t
std::hash<tallyfern::Projection>::operator()(const tallyfern::Projection& rule) const noexcept {
    return tallyfern::hashValues(rule.projectionId, rule.poolKey,
                                 rule.modified.secondsSinceReferenceDate,
                                 static_cast<int>(rule.type), rule.fraction, rule.annualRate,
                                 rule.annualAmount, rule.label, rule.taxStatus);
}

std::size_t std::hash<tallyfern::ProjectionProfile>::operator()(
    const tallyfern::ProjectionProfile& profile) const noexcept {
    std::size_t seed = tallyfern::hashValues(profile.defaultGrowthRate);
    for (const auto& rule : profile.projections) {
        tallyfern::hashCombine(seed, std::hash<tallyfern::Projection>{}(rule));
    }
    return seed;
}
