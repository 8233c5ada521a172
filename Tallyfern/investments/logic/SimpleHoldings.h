#pragma once

// The share count of a holding that keeps only its totals: what the section shows and how a new
// count is written.
//
// Policies: a new count is written at once without an edit rule, above the old count under an
// increase-only rule, or while the editor is unlocked; otherwise it waits for the PIN. The market
// value is shown in the quote's own currency.

#include "Model/Records/EditRule.h"
#include "Model/Records/Item.h"
#include "Model/Records/MarketPrice.h"
#include "Model/Scheduling/Day.h"

#include <optional>
#include <string>

namespace tallyfern {

class CurrencyFormatter;
class ScenarioStore;

enum class CountCommit { writeNow, askForPin };

struct SimpleHoldings {
    [[nodiscard]] static Decimal currentCount(const Item& item);
    // Editable unless the rule is read-only and the editor locked.
    [[nodiscard]] static bool isCountEditable(const std::optional<EditRule>& effectiveRule,
                                              bool editorUnlocked);
    [[nodiscard]] static CountCommit decide(const std::optional<EditRule>& effectiveRule,
                                            const Decimal& oldCount, const Decimal& newCount,
                                            bool editorUnlocked);
    [[nodiscard]] static std::optional<std::string>
    marketValueText(const Item& item, const std::optional<MarketPrice>& quote,
                    const CurrencyFormatter& formatter);
    // The count as of `today`, through the item's share store.
    static void writeCount(ScenarioStore& store, const Item& item, const Day& today,
                           const Decimal& count);
};

} // namespace tallyfern
