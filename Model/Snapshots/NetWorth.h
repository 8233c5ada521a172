#pragma once

// Net worth, one rule for every screen that shows it: the dashboard's widget with its sidebar pin
// and popover, the printed statement, and the history's rows and day view.
//
// Policies:
// - Net worth is the signed sum of the items' market values (`ItemSnapshot::marketValue`): count
//   × market price for a priced holding with a non-zero count, else the recorded amount or cost.
//   A row without a share summary adds nothing.
// - Credit cards, loans, mortgages and lines of credit count negative. Every other value keeps
//   its own sign: an overdrawn account lowers net worth, and an allocated bucket, stored as a
//   negative amount because it earmarks money that other accounts already hold, lowers it too.
// - A breakdown by subtype shows a liability group as the amount owed (its summed value
//   negated, positive for a debt) and subtracts it; any other group shows its summed value with
//   its sign and adds it. Both directions go through the two functions below, so a breakdown's
//   net worth is the same sum.
// - Nothing is rounded here: a screen rounds the figure it shows, once.
// Threads: pure functions.

#include "Model/Pipelines/ItemSnapshot.h"
#include "Model/Records/Currency.h"
#include "Model/Records/ItemSubtype.h"
#include "Platform/Decimal.h"

#include <optional>
#include <vector>

namespace tallyfern {

// What one row adds to net worth, or none when it has no share summary.
[[nodiscard]] std::optional<Decimal> netWorthValue(const ItemSnapshot& row);

// The net worth of the rows in `currency`; rows of other currencies are left out.
[[nodiscard]] Decimal netWorth(const ItemSnapshotRows& rows, Currency currency);
[[nodiscard]] Decimal netWorth(const std::vector<ItemSnapshot>& rows, Currency currency);

// The amount a subtype group shows for its summed signed value: the amount owed for a liability
// subtype, the value itself for any other.
[[nodiscard]] Decimal netWorthGroupAmount(ItemSubtype subtype, const Decimal& signedValue);
// What a group showing `amount` adds to net worth: the inverse of netWorthGroupAmount.
[[nodiscard]] Decimal netWorthContribution(ItemSubtype subtype, const Decimal& amount);

} // namespace tallyfern
