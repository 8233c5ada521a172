// The scenario store's side of share editing: share editors bound to the store, and the import of
// new holdings together with their tax lots.

#include "Model/Store/DocumentPackage.h"
#include "Model/Store/ScenarioStore.h"
#include "Model/Store/ScenarioStoreInternal.h"
#include "Model/Store/ShareStore.h"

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
    const std::size_t itemsBefore = m_items->size();
    if (!imports.empty()) {
        itemsWillChange();
    }
    try {
        for (const StockItemImport& import : imports) {
            // Unstamped: an imported holding keeps the distant past until the user edits it.
            m_items->push_back(import.item);
            announce(StoreField::items);
            if (!import.lots.empty()) {
                shareStore(import.item).batchImportShares(import.lots, import.item.shareHistory);
            }
        }
    } catch (...) {
        // All or nothing: the holdings added before the failure go again, with their share
        // files, so that importing the file again makes no duplicates.
        if (const auto package = m_documentPackage.lock()) {
            for (std::size_t i = itemsBefore; i < m_items->size(); ++i) {
                package->removeShares((*m_items)[i].itemId);
            }
        }
        m_items->resize(itemsBefore);
        announce(StoreField::items);
        endBatch();
        throw;
    }
    endBatch();
}

} // namespace tallyfern
