/*
 * Translates between the stored balance and the one shown to the user, and writes a committed
 * value through the edit gate. commit converts the typed value to stored form and hands the gate
 * both values with a callback; record then does the write when the gate runs that callback.
 * Because this may be later, record looks the item up again and checks its history before touching
 * the share store.
 */
#include "Tallyfern/item/logic/BalanceEditor.h"

#include "Model/Records/Item.h"
#include "Model/Scheduling/Day.h"
#include "Model/Store/ScenarioStore.h"
#include "Model/Store/ShareStore.h"
#include "Tallyfern/document/logic/ItemEditGate.h"
#include "Tallyfern/folder/logic/FolderRows.h"

#include <utility>

namespace tallyfern {

std::string_view balanceLabel(ItemSubtype subtype) {
    // The caption the folder writes under the same value; "Balance" where it writes none.
    const std::string_view caption = valueCaption(subtype);
    return caption.empty() ? std::string_view("Balance") : caption;
}

BalanceFigures balanceFigures(const Item& item) {
    // An allocated item whose summary holds -250 gives stored -250 and shown 250. Other subtypes
    // keep their sign, so a balance of -250 is shown as -250. storedFormOfShown turns a typed 250
    // back into -250 for the allocated case.
    const Decimal stored = item.summary ? item.summary->cost : Decimal(0);
    const Decimal shown = item.subtype == ItemSubtype::allocated ? stored.abs() : stored;
    return {std::string(balanceLabel(item.subtype)), stored, shown};
}

Decimal storedFormOfShown(ItemSubtype subtype, const Decimal& typed) {
    return subtype == ItemSubtype::allocated ? -typed : typed;
}

BalanceEditor::BalanceEditor(ScenarioStore& store, ItemEditGate gate, const Clock& clock,
                             FailureReporter reportFailure)
    : m_store(store), m_gate(std::move(gate)), m_clock(clock),
      m_reportFailure(std::move(reportFailure)) {}

void BalanceEditor::commit(const Item& item, const Decimal& typedShown) {
    // Not a number is dropped before the gate sees it, so it can neither be compared nor recorded.
    if (typedShown.isNaN())
        return;
    const Decimal newStored = storedFormOfShown(item.subtype, typedShown);
    const Decimal oldStored = balanceFigures(item).stored;
    m_gate.guardedWrite(item, oldStored, newStored,
                        [self = shared_from_this(), itemId = item.itemId, newStored] {
                            self->record(itemId, newStored);
                        });
}

// Gives false when nothing was recorded. Only a refusal by the share store is reported; a missing
// item or an unsuitable history ends quietly.
bool BalanceEditor::record(const std::string& itemId, const Decimal& value) {
    const auto item = m_store.item(itemId);
    if (!item)
        return false;
    if (item->shareHistory != ShareHistory::simple && item->shareHistory != ShareHistory::discrete)
        return false;
    try {
        m_store.shareStore(*item).updateSimpleAmount(Day::today(m_clock), value);
    } catch (const ShareStoreError& error) {
        if (m_reportFailure)
            m_reportFailure(error.what());
        return false;
    }
    return true;
}

} // namespace tallyfern
