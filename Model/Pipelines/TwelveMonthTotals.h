#pragma once

// An item's payments as monthly, quarterly and yearly amounts when no single
// payment gives them: the total of everything the payments pay in the twelve
// calendar months that start with the first of the reference day's month,
// spread evenly (monthly = total ÷ 12, quarterly = total ÷ 4, nothing rounded).
//
// Occurrences are counted as they really fall in the window: a weekly payment
// contributes 52 or 53 of them, a payment that begins or ends inside the window
// only those inside, a once payment inside the window its whole amount.
// Share-based amounts use the one given share count for every occurrence.
// Payments whose stored form breaks the model's rules contribute nothing. Never
// fails; no shared state, so any thread.
//
// The reference day is a parameter, not the clock: a stored snapshot is
// totalled over the months of its own day, a live item over the months of
// today.

#include "Model/Payments/Payment.h"
#include "Model/Records/Currency.h"
#include "Model/Records/MonthQuarterYear.h"
#include "Model/Scheduling/Days.h"
#include "Platform/Decimal.h"

#include <vector>

namespace tallyfern {

class Clock;

// From the first of the reference day's month to the day before the same first
// one year later.
[[nodiscard]] Days twelveMonthWindow(const Day& reference);

[[nodiscard]] MonthQuarterYear forNextTwelveMonths(const std::vector<Payment>& payments,
                                                   const Decimal& shares, Currency currency,
                                                   const Day& reference);
// The window of today.
[[nodiscard]] MonthQuarterYear forNextTwelveMonths(const std::vector<Payment>& payments,
                                                   const Decimal& shares, Currency currency,
                                                   const Clock& clock);

// The combined rule every caller applies: the payments active on the reference
// day; zero amounts when there are none; the one active payment's own amounts
// when exactly one is active and it gives some; otherwise the twelve-month
// total of the active payments.
[[nodiscard]] MonthQuarterYear paymentAmounts(const std::vector<Payment>& payments,
                                              const Decimal& shares, Currency currency,
                                              const Day& reference);

} // namespace tallyfern
