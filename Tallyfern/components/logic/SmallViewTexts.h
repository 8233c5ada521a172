#pragma once

// Fixed texts and small rules of the shared views that have no model of their own: the tax
// status hint, the colour choices a picker offers, and the texts of a group header's value and
// allocation.

#include "Model/Records/ColorSetting.h"
#include "Model/Records/Currency.h"
#include "Platform/Decimal.h"

#include <string>
#include <vector>

namespace tallyfern {

class CurrencyFormatter;

// The hint sends the user to the Tallyfern menu, whose Tax Setup… sets the profile.
inline constexpr const char* kTaxStatusHint =
    "Configure a tax profile in the Tallyfern->Settings menu to enable tax options and estimates.";

// Every colour choice in order, without `primary` unless asked for.
[[nodiscard]] std::vector<ColorSetting> offeredColors(bool showPrimary);

// A group's total value as currency without fraction digits.
[[nodiscard]] std::string groupMarketValueText(const Decimal& value, Currency currency,
                                               const CurrencyFormatter& formatter);
// A group's share of the total, "%.1f%%": 12.5 gives "12.5%".
[[nodiscard]] std::string groupAllocationText(double percent);

} // namespace tallyfern
