#pragma once

// The figures of the holdings summary of a share or crypto-currency item recorded trade by trade:
// shares, average cost, total cost, market value, gain or loss, and yearly income with its yield.
// Reads only.
//
// Policies: a quote in another currency than the item's is never taken for an amount in the
// item's currency. The market value is then shown in the quote's own currency, and neither the
// gain nor the yield is computed from it.

#include "Model/Records/GainLoss.h"
#include "Model/Records/Item.h"
#include "Model/Records/MarketPrice.h"
#include "Model/Scheduling/Day.h"

#include <optional>
#include <string>
#include <vector>

namespace tallyfern {

class CurrencyFormatter;
class ScenarioStore;

struct HoldingsFigures {
    bool hasSummary = false;
    std::string sharesText;
    std::string averageCostText;
    std::string totalCostText;
    std::optional<std::string> marketValueText;
    std::optional<GainLoss> gain;
    std::optional<std::string> incomeText;
    std::optional<std::string> yieldText; // "(2.35%)"

    [[nodiscard]] static HoldingsFigures make(const Item& item,
                                              const std::vector<Payment>& payments,
                                              const std::optional<MarketPrice>& quote,
                                              const ScenarioStore& store, const Day& today,
                                              const CurrencyFormatter& formatter);

    // The yearly income of the payments active today at `count` shares: one payment's yearly
    // rate, or the sum of several payments' amounts over the coming year. None when not above
    // zero.
    [[nodiscard]] static std::optional<Decimal> incomePerYear(const std::vector<Payment>& payments,
                                                              const Decimal& count,
                                                              Currency currency, const Day& today);

    static constexpr const char* kNoSharesText = "No shares";
};

} // namespace tallyfern
