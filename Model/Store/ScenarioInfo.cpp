#include "Model/Store/ScenarioInfo.h"

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"
#include "Platform/Hashing.h"

namespace tallyfern {

ScenarioInfo::ScenarioInfo(std::string scenarioId, std::string name, Currency currency,
                           std::optional<TaxProfile> taxProfile)
    : scenarioId(std::move(scenarioId)), name(std::move(name)), currency(currency),
      taxProfile(std::move(taxProfile)) {}

void ScenarioInfo::encode(KeyedEncoder& encoder) const {
    encoder.encode("id", scenarioId);
    encoder.encode("n", name);
    encoder.encode("cur", currency);
    encoder.encodeIfPresent("tax", taxProfile);
    encoder.encodeIfPresent("ph", pinHash);
    encoder.encodeIfPresent("der", defaultEditRule);
    if (modified != Instant::distantPast()) {
        encoder.encode("lm", modified);
    }
}

ScenarioInfo ScenarioInfo::decode(const KeyedDecoder& decoder) {
    ScenarioInfo info;
    info.scenarioId = decoder.decode<std::string>("id");
    info.name = decoder.decode<std::string>("n");
    info.currency = decoder.decode<Currency>("cur");
    info.taxProfile = decoder.decodeIfPresent<TaxProfile>("tax");
    info.pinHash = decoder.decodeIfPresent<std::string>("ph");
    info.defaultEditRule = decoder.decodeIfPresent<EditRule>("der");
    info.modified = decoder.decodeIfPresent<Instant>("lm").value_or(Instant::distantPast());
    return info;
}

} // namespace tallyfern

std::size_t
std::hash<tallyfern::ScenarioInfo>::operator()(const tallyfern::ScenarioInfo& info) const noexcept {
    std::size_t seed = tallyfern::hashValues(info.scenarioId, info.name);
    tallyfern::hashCombine(seed, std::hash<std::string_view>{}(tallyfern::code(info.currency)));
    tallyfern::hashCombine(seed,
                           std::hash<std::optional<tallyfern::TaxProfile>>{}(info.taxProfile));
    tallyfern::hashCombine(seed, std::hash<std::optional<std::string>>{}(info.pinHash));
    const std::string_view rule =
        info.defaultEditRule ? tallyfern::code(*info.defaultEditRule) : std::string_view();
    tallyfern::hashCombine(seed, std::hash<std::string_view>{}(rule));
    tallyfern::hashCombine(seed, std::hash<double>{}(info.modified.secondsSinceReferenceDate));
    return seed;
}
