#pragma once

// The small amount rules every tax computation shares: amounts below zero count as zero, the
// smaller of two limits applies, and only positive amounts are recorded as lines of a result.
// NaN passes through unchanged, as in all Decimal arithmetic.

#include "Platform/Decimal.h"

namespace tallyfern {

[[nodiscard]] inline Decimal atLeastZero(const Decimal& value) {
    return value < Decimal(0) ? Decimal(0) : value;
}

[[nodiscard]] inline Decimal smaller(const Decimal& a, const Decimal& b) {
    return b < a ? b : a;
}

[[nodiscard]] inline bool isPositive(const Decimal& value) {
    return value > Decimal(0);
}

// Sets the line only for a positive amount, so that a result lists no zero or negative lines.
template <class Lines, class Key>
void recordIfPositive(Lines& lines, const Key& key, const Decimal& amount) {
    if (isPositive(amount)) {
        lines.set(key, amount);
    }
}

} // namespace tallyfern
