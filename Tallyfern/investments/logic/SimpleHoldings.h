#pragma once

// The share count of a holding that keeps only its totals: what the section shows and how a new
// count is written.
//
// Policies: the item edit gate decides whether the count is offered (the lenient test) and
// whether a new count is written at once or waits for the PIN; a held write takes "today" when it
// runs. The market value is shown in the quote's own currency.

#include "Model/Records/Item.h"
#include "Model/Records/MarketPrice.h"
#include "Model/Scheduling/Day.h"
#include "Tallyfern/document/logic/ItemEditGate.h"

#include <functional>
#include <optional>
#include <string>

namespace tallyfern {

class Clock;
class CurrencyFormatter;
class ScenarioStore;

struct SimpleHoldings {
    [[nodiscard]] static Decimal currentCount(const Item& item);
    [[nodiscard]] static std::optional<std::string>
    marketValueText(const Item& item, const std::optional<MarketPrice>& quote,
                    const CurrencyFormatter& formatter);
    // The count as of `today`, through the item's share store.
    static void writeCount(ScenarioStore& store, const Item& item, const Day& today,
                           const Decimal& count);
    // The user's new count through the gate; returns whether it was written now or held. `done`
    // runs after the write (also a held one), with the reason when the share store refused it.
    static GateDecision
    commitCount(ScenarioStore& store, ItemEditGate& gate, const Item& item, const Clock& clock,
                const Decimal& newCount,
                std::function<void(std::optional<std::string> failure)> done = {});
};

} // namespace tallyfern
