#pragma once

// The writes the folder page makes for its items' commands, each one store batch per user action
// (one change notice, one autosave), with the toast text that confirms it; and the small rules of
// opening items and of the pinned rows.

#include "Model/Payments/MonthQuarterYear.h"
#include "Model/Records/EditRule.h"
#include "Model/Records/Item.h"
#include "Model/Records/PaymentCategory.h"
#include "Model/Scheduling/Day.h"

#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace tallyfern {

class ScenarioStore;

// Deletes the items and answers the toast: the name of a single item, else the count.
std::string deleteItems(ScenarioStore& store, const std::set<std::string>& itemIds);
std::string moveItems(ScenarioStore& store, const std::set<std::string>& itemIds,
                      const std::string& folderId);
void setPaymentCategory(ScenarioStore& store, const std::set<std::string>& itemIds,
                        PaymentCategory category);
void setEditRule(ScenarioStore& store, const std::string& itemId, std::optional<EditRule> rule);
// A new expense category tag given to the items; answers its id.
std::string createTagForItems(ScenarioStore& store, const std::set<std::string>& itemIds);

// The page's items whose id is chosen, in page order.
[[nodiscard]] std::vector<Item> itemsToOpen(const std::set<std::string>& ids,
                                            std::span<const Item* const> pageItems);
// The chooser's row label: the ticker (for a holding with one) and the name.
struct ChooserLabel {
    std::string symbol;
    std::string name;
    friend bool operator==(const ChooserLabel&, const ChooserLabel&) = default;
};
[[nodiscard]] ChooserLabel chooserLabel(const Item& item);

// What a pinned plan row shows as its amount: the one active payment's amount per occurrence and
// frequency, or the period's amount when several are active, or nothing.
struct PinnedAmount {
    Decimal amount;
    std::string caption;
    friend bool operator==(const PinnedAmount&, const PinnedAmount&) = default;
};
[[nodiscard]] std::optional<PinnedAmount> pinnedAmount(const Item& item, const ScenarioStore& store,
                                                       MonthQuarterYear::Column period,
                                                       const Day& today);

} // namespace tallyfern
