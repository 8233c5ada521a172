#pragma once

// The largest amount the application takes in, from a field or from a file.
//
// An amount is below 10^15 in size: whole amounts up to 2^53 (9,007,199,254,740,992) are the ones
// that pass exactly through the binary floating point that the charts, scales and percentages of
// the figures draw with, and 10^15 is the last power of ten below it. The figures' currency
// formatters show 38 digits; a larger amount would show there and be garbled everywhere else.

#include "Platform/Decimal.h"

namespace tallyfern {

inline constexpr int kLargestAmountWholeDigits = 15;

// Whether the amount is 10^15 or more in size (NaN is not: it is no amount at all).
[[nodiscard]] bool isAmountTooLarge(const Decimal& amount);

} // namespace tallyfern
