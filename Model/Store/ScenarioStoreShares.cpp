// The scenario store's side of share editing: share editors bound to the store, and the import of
// new holdings together with their tax lots.

#include "Model/Store/ShareStore.h"
#include "Model/Store/ScenarioStore.h"
#include "Model/Store/ScenarioStoreInternal.h"

namespace tallyfern {

ShareStore ScenarioStore::shareStore(const Item& item) {
    assertOwnerThread();
    return ShareStore(item, m_documentPackage, std::weak_ptr<ShareStoreHost>(weak_from_this()),
                      *m_clock);
}

void ScenarioStore::batchImportStockItems(const std::vector<StockItemImport>& imports) {
    ChangeScope scope(*this);
    ++m_batchDepth;
    announce(StoreField::batchDepth);
    try {
        for (const StockItemImport& import : imports) {
            // Unstamped: an imported holding keeps the distant past until the user edits it.
            m_items.push_back(import.item);
            announce(StoreField::items);
            if (!import.lots.empty()) {
                shareStore(import.item).batchImportShares(import.lots, import.item.shareHistory);
            }
        }
    } catch (...) {
        endBatch(); // a share file the package refused still leaves the store consistent
        throw;
    }
    endBatch();
}

} // namespace tallyfern
