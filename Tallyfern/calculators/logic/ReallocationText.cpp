/*
 * Turns decimals into display text, a NaN share count or ratio reading as zero.
 */
#include "Tallyfern/calculators/logic/ReallocationText.h"

#include "Tallyfern/components/logic/GainLossText.h"

namespace tallyfern {

std::string formatShares(const Decimal& shares) {
    if (shares.isNaN()) {
        return "0";
    }
    const Decimal whole = shares.rounded(0, RoundingMode::halfUp);
    // Exact equality decides: 12.00004 differs from its rounding 12, so it prints as "12.0000".
    return whole == shares ? whole.toString() : fixedDecimalText(shares, 4);
}

std::string formatChangePercent(const Decimal& ratio) {
    return signedPercentText(ratio.isNaN() ? Decimal(0) : ratio * Decimal(100), 2);
}

} // namespace tallyfern
