#include "Model/Records/GainLoss.h"

namespace tallyfern {

std::optional<GainLoss> GainLoss::forHolding(Currency currency, const Decimal& count,
                                             const Decimal& cost, const Decimal& marketValue,
                                             const MarketPrice& price) {
    if (price.currency != currency) {
        return std::nullopt;
    }
    const Decimal zero;
    const Decimal averageCost = (count > zero && !cost.isZero()) ? cost / count : zero;
    if (!(averageCost > zero) || !(cost > zero)) {
        return std::nullopt;
    }
    return GainLoss{currency, marketValue - cost, (price.price - averageCost) / averageCost};
}

void GainLoss::encode(KeyedEncoder& encoder) const {
    encoder.encode("currency", currency);
    encoder.encode("amount", amount);
    encoder.encode("ratio", ratio);
}

GainLoss GainLoss::decode(const KeyedDecoder& decoder) {
    GainLoss gainLoss;
    gainLoss.currency = decoder.decode<Currency>("currency");
    gainLoss.amount = decoder.decode<Decimal>("amount");
    gainLoss.ratio = decoder.decode<Decimal>("ratio");
    return gainLoss;
}

} // namespace tallyfern
