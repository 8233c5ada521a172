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

#include "Model/Records/Payment.h"
#include "Model/Records/Currency.h"
#include "Model/Payments/MonthQuarterYear.h"
#include "Model/Scheduling/Days.h"
#include "Platform/Decimal.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace tallyfern {

class Clock;

// Twelve-month totals remembered for the length of one evaluation. Stored rows of one item repeat
// the same payments snapshot after snapshot, and a year of weekly rows has only twelve windows,
// so a ten-year series asks for the same total over and over; stepping the rules again each time
// would dominate the query. Owned by one evaluation on one thread, then dropped.
class TwelveMonthMemo {
public:
    [[nodiscard]] MonthQuarterYear totals(const std::vector<Payment>& payments,
                                          const Decimal& shares, Currency currency,
                                          const Day& reference);

private:
    struct Key {
        std::int64_t windowBegin;
        Decimal shares;
        Currency currency;
        std::vector<Payment> payments;
    };
    struct KeyView {
        std::int64_t windowBegin;
        const Decimal& shares;
        Currency currency;
        const std::vector<Payment>& payments;
    };
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(const Key& key) const;
        std::size_t operator()(const KeyView& key) const;
    };
    struct Equal {
        using is_transparent = void;
        template <class A, class B> bool operator()(const A& a, const B& b) const {
            return a.windowBegin == b.windowBegin && a.currency == b.currency &&
                   a.shares == b.shares && a.payments == b.payments;
        }
    };
    std::unordered_map<Key, MonthQuarterYear, Hash, Equal> m_totals;
};

// MonthQuarterYear::twelveMonthTotal with one share count for every day.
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
// A memo, when given, answers repeated twelve-month totals.
[[nodiscard]] MonthQuarterYear paymentAmounts(const std::vector<Payment>& payments,
                                              const Decimal& shares, Currency currency,
                                              const Day& reference,
                                              TwelveMonthMemo* memo = nullptr);

} // namespace tallyfern
