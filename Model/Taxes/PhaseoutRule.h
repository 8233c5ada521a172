#pragma once

// The shrinking of a personal allowance above an income threshold. `reductionRate` is a plain
// fraction, not a percent: 0.5 loses 1 of allowance per 2 of income above the threshold.
// Stored keys "th" and "rr", both required.

#include "Platform/Decimal.h"

namespace tallyfern {

class KeyedEncoder;
class KeyedDecoder;

struct PhaseoutRule {
    Decimal threshold;
    Decimal reductionRate;

    // The allowance left at an income: allowance − max(0, income − threshold) × reductionRate,
    // never below 0.
    [[nodiscard]] Decimal reducedAllowance(const Decimal& allowance, const Decimal& income) const;

    void encode(KeyedEncoder& encoder) const;
    static PhaseoutRule decode(const KeyedDecoder& decoder);

    friend bool operator==(const PhaseoutRule&, const PhaseoutRule&) = default;
};

} // namespace tallyfern

template <> struct std::hash<tallyfern::PhaseoutRule> {
    std::size_t operator()(const tallyfern::PhaseoutRule& rule) const noexcept;
};
