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

// The hint names no menu command while the command that sets a tax profile has no sheet: a text
// never sends the user to an entry that does nothing. Once Settings… opens its sheet, the hint
// reads "Configure a tax profile in the Tallyfern->Settings menu to enable tax options and
// estimates." again.
inline constexpr const char* kTaxStatusHint =
    "This document has no tax profile yet, so tax options and estimates are off.";

// Every colour choice in order, without `primary` unless asked for.
[[nodiscard]] std::vector<ColorSetting> offeredColors(bool showPrimary);

// A group's total value as currency without fraction digits.
[[nodiscard]] std::string groupMarketValueText(const Decimal& value, Currency currency,
                                               const CurrencyFormatter& formatter);
// A group's share of the total, "%.1f%%": 12.5 gives "12.5%".
[[nodiscard]] std::string groupAllocationText(double percent);

} // namespace tallyfern
