#pragma once

// The texts of the reallocation estimate: a share quantity, whole without decimals ("12") and
// otherwise to four places ("12.5000"), and a change as a signed percentage with two places
// ("+12.50%", "-100.00%", "+0.00%"). Both round exactly in decimal, ties away from zero.

#include "Platform/Decimal.h"

#include <string>

namespace tallyfern {

[[nodiscard]] std::string formatShares(const Decimal& shares);
// `ratio` is a fraction: 0.125 reads "+12.50%".
[[nodiscard]] std::string formatChangePercent(const Decimal& ratio);

} // namespace tallyfern
