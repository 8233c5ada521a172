#pragma once

// What a share store needs of the store that owns the scenario's items: the item by id, and the
// two ways the store publishes a share edit (the new summary, and the new history kind after a
// conversion). The scenario store implements it; tests may give a small one of their own.
// Main thread only, like every edit of the scenario.

#include "Model/Records/ShareSummary.h"
#include "Model/Records/ShareType.h"

#include <optional>
#include <string_view>

namespace tallyfern {

struct Item;

class ShareStoreHost {
public:
    virtual ~ShareStoreHost() = default;

    // The first item with that id; none when there is no such item.
    [[nodiscard]] virtual const Item* itemById(std::string_view itemId) const = 0;
    // Sets (or, given none, clears) the first such item's summary and stamps it as changed.
    virtual void setShareSummary(const std::optional<ShareSummary>& summary,
                                 std::string_view itemId) = 0;
    // Sets the first such item's history kind and stamps it as changed.
    virtual void setShareHistory(ShareHistory history, std::string_view itemId) = 0;
    // Called before the item's share file is written or removed.
    virtual void shareFileWillChange(std::string_view /*itemId*/) {}
};

} // namespace tallyfern
