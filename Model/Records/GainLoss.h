#pragma once

// The gain or loss of a holding against its cost: an amount of money in a currency and a ratio
// (0.25 is a gain of 25 %, -0.1 a loss of 10 %).
//
// Stored form (whole-word keys): "currency", "amount", "ratio", all required.

#include "Model/Records/Currency.h"
#include "Model/Records/MarketPrice.h"
#include "Platform/Decimal.h"

#include <optional>

namespace tallyfern {

struct GainLoss {
    Currency currency = Currency::USD;
    Decimal amount;
    Decimal ratio;

    // The ratio in percent (0.25 gives 25).
    [[nodiscard]] Decimal percent() const { return ratio * Decimal(100); }

    // The gain of a holding of `count` units that cost `cost` in `currency` and are now worth
    // `marketValue` at `price`: amount = marketValue − cost and ratio = (price − average cost) ÷
    // average cost. Absent unless the average cost (cost ÷ count, for a positive count) and the
    // cost are positive. Absent too when the price is in another currency: the market value then
    // stands at the cost, and a ratio of a foreign price against a home-currency cost beside a
    // zero amount would be no number to show.
    [[nodiscard]] static std::optional<GainLoss> forHolding(Currency currency, const Decimal& count,
                                                            const Decimal& cost,
                                                            const Decimal& marketValue,
                                                            const MarketPrice& price);

    void encode(KeyedEncoder& encoder) const;
    static GainLoss decode(const KeyedDecoder& decoder);

    friend bool operator==(const GainLoss&, const GainLoss&) = default;
};

} // namespace tallyfern
