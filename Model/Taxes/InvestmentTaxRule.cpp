#include "Model/Taxes/InvestmentTaxRule.h"

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"
#include "Platform/Hashing.h"

namespace tallyfern {

void InvestmentTaxRule::encode(KeyedEncoder& encoder) const {
    encoder.encode("id", id);
    encoder.encode("l", label);
    encoder.encode("r", rate);
    encoder.encode("c", category);
    encoder.encodeIfPresent("fl", floor);
    encoder.encodeIfPresent("ca", cap);
    encoder.encodeIfPresent("ir", inclusionRate);
}

InvestmentTaxRule InvestmentTaxRule::decode(const KeyedDecoder& decoder) {
    return InvestmentTaxRule{
        decoder.decodeIfPresent<Uuid>("id").value_or(Uuid::random()),
        decoder.decodeIfPresent<std::string>("l").value_or(std::string()),
        decoder.decodeIfPresent<Percent>("r").value_or(Percent(0)),
        decoder.decodeIfPresent<IncomeTaxCategory>("c").value_or(
            IncomeTaxCategory::qualifiedDividend),
        decoder.decodeIfPresent<Decimal>("fl"),
        decoder.decodeIfPresent<Decimal>("ca"),
        decoder.decodeIfPresent<Percent>("ir"),
    };
}

} // namespace tallyfern

std::size_t std::hash<tallyfern::InvestmentTaxRule>::operator()(
    const tallyfern::InvestmentTaxRule& rule) const noexcept {
    return tallyfern::HashBuilder()
        .add(rule.id)
        .add(rule.label)
        .add(rule.rate)
        .add(rule.category)
        .add(rule.floor)
        .add(rule.cap)
        .add(rule.inclusionRate)
        .value();
}
