#pragma once

// The frequencies offered for a new expense made in a statement review. The raw values are the
// labels the user picks from; parsing accepts exactly those texts, letter case included.

#include "Model/Records/PaymentOccurs.h"

#include <array>
#include <optional>
#include <string_view>

namespace tallyfern {

enum class SimpleFrequency : std::uint8_t { monthly, quarterly, yearly };

inline constexpr std::array<SimpleFrequency, 3> kAllSimpleFrequencies{
    SimpleFrequency::monthly, SimpleFrequency::quarterly, SimpleFrequency::yearly};

// "Monthly", "Quarterly", "Yearly".
[[nodiscard]] std::string_view rawValue(SimpleFrequency frequency);
[[nodiscard]] std::optional<SimpleFrequency> parseSimpleFrequency(std::string_view text);

// The payment rule of a new expense: the last weekday of every month, of each quarter's last
// month, or of December; no frequency means monthly.
[[nodiscard]] PaymentOccurs occursFor(std::optional<SimpleFrequency> frequency);

} // namespace tallyfern
