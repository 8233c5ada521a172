#pragma once

// A share or crypto-currency holding kept as totals only: one entry per day with the share count
// and its total cost. The figures its section shows, and the entry a save of the editor writes.
//
// Policies:
// - A quote in another currency than the item's is never taken for an amount in the item's
//   currency: the market value is then shown in the quote's currency and no gain is shown.
// - The stored cost is count × price per share, not the typed total: a count of 0 drops the
//   cost, and a division that does not end leaves it a little below the typed one.
// - Totals whose price per share would be negative (count and cost of opposite signs) are
//   refused; nothing is written.

#include "Model/Records/Item.h"
#include "Model/Records/MarketPrice.h"
#include "Model/Records/Share.h"
#include "Model/Scheduling/Day.h"

#include <optional>
#include <string>

namespace tallyfern {

class CurrencyFormatter;

struct TotalsOnlyFigures {
    bool noShares = true;
    std::string shares;
    std::string averageCost;
    std::string totalCost;
    std::optional<std::string> marketValue;
    std::optional<std::string> gain; // "$50.00 (+33.3%)"
    int gainSign = 0;

    [[nodiscard]] static TotalsOnlyFigures make(const Item& item,
                                                const std::optional<MarketPrice>& quote,
                                                const CurrencyFormatter& formatter);
};

// The average cost the editor shows under its fields; none while the count is not above 0.
[[nodiscard]] std::optional<std::string> editorAverageCost(const Decimal& count,
                                                           const Decimal& costBasis,
                                                           Currency currency,
                                                           const CurrencyFormatter& formatter);

// The entry of today for the typed totals; none when they are refused.
[[nodiscard]] std::optional<Share> totalsOnlyEntry(const Decimal& count, const Decimal& costBasis,
                                                   const Day& today);

inline constexpr const char* kTotalsOnlyRefusedMessage =
    "The shares and the cost basis must have the same sign.";

} // namespace tallyfern
