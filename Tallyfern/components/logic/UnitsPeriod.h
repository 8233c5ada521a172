#pragma once

// The period of a payment counted in units ("3 meals per week @ 12.50 each") and the words the
// units sentence offers. Each period stands for the occurrence rule that a per-unit payment is
// stored with: the same four rules as the simple occurrence choices.

#include "Model/Records/PaymentOccurs.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tallyfern {

enum class UnitsPeriod { week, month, quarter, year };

[[nodiscard]] const std::array<UnitsPeriod, 4>& allUnitsPeriods();
[[nodiscard]] std::string_view code(UnitsPeriod period);
// Exactly one of "week", "month", "quarter", "year"; any other text (also "Month") is none.
[[nodiscard]] std::optional<UnitsPeriod> unitsPeriodFromCode(std::string_view text);
[[nodiscard]] PaymentOccurs occursOf(UnitsPeriod period);

// The 17 unit words in offering order ("units", "items", "meals", …).
[[nodiscard]] const std::array<std::string, 17>& unitWords();
inline constexpr int kMinUnitCount = 1;
inline constexpr int kMaxUnitCount = 100;

} // namespace tallyfern
