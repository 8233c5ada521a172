#pragma once

// The writes of the share transaction section and its sheets. Each user action is one batch of
// the store, so the document hears of a trade, a split or a conversion once.
//
// Errors: the share store refuses to edit over a share file it cannot read, or when the package
// does not take the new file, and refuses a split that would leave a lot with no shares or no
// price; its ShareStoreError passes to the caller, which tells the user.
// Nothing is changed in that case. Main thread only.

#include "Model/Records/Item.h"
#include "Model/Records/Share.h"
#include "Model/Store/ShareStore.h"
#include "Tallyfern/investments/logic/TradeEntry.h"

#include <optional>
#include <string>
#include <vector>

namespace tallyfern {

class ScenarioStore;

// The item's entries as the section lists them: latest day first.
[[nodiscard]] std::vector<Share> loadShares(ScenarioStore& store, const Item& item);
// A new buy (or sale) from the entry; false while the entry is incomplete.
bool recordTrade(ScenarioStore& store, const Item& item, const TradeEntry& entry, bool isSell);
// The entry changed in place: same id and notes, and a sale stays a sale.
bool saveEditedShare(ScenarioStore& store, const Item& item, const Share& share,
                     const TradeEntry& entry);
void removeShare(ScenarioStore& store, const Item& item, const Share& share);
// Notes are trimmed; blank notes are removed.
void saveShareNotes(ScenarioStore& store, const Item& item, const Share& share,
                    const std::string& notes);
void applySplit(ScenarioStore& store, const Item& item, const Decimal& ratio);
// The lot that refuses the split (Apply then does nothing); none when the split may be made, or
// when the share file cannot be read, which Apply reports.
[[nodiscard]] std::optional<StockSplitRefusal> splitRefusal(ScenarioStore& store, const Item& item,
                                                            const Decimal& ratio);
void convertToTotalsOnly(ScenarioStore& store, const Item& item);

// The text without spaces, tabs and line breaks at either end.
[[nodiscard]] std::string trimmedNotes(const std::string& text);

} // namespace tallyfern
