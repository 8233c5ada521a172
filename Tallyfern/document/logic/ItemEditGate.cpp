/*
 * Decides from an item's edit rule, the editor lock and the old and new values whether a control
 * is offered and whether a change is written now or held. The free functions carry the decision
 * and need no store or window; ItemEditGate reads the effective rule and the lock state afresh for
 * them at each test, so neither is cached.
 */
#include "Tallyfern/document/logic/ItemEditGate.h"

#include "Model/Records/Item.h"
#include "Model/Store/ScenarioStore.h"

#include <utility>

namespace tallyfern {

bool editAllowed(std::optional<EditRule> rule, const Decimal& oldValue, const Decimal& newValue) {
    return !rule || !blocksBalance(*rule, oldValue, newValue);
}

bool lenientOfferTest(std::optional<EditRule> rule, bool editorUnlocked) {
    // Probes the rule with a rise from 0 to 1, which increase-only lets through and read-only
    // refuses.
    return editorUnlocked || editAllowed(rule, Decimal(0), Decimal(1));
}

bool strictOfferTest(std::optional<EditRule> rule, bool editorUnlocked) {
    return editorUnlocked || !rule;
}

GateDecision gateDecision(std::optional<EditRule> rule, bool editorUnlocked,
                          const Decimal& oldValue, const Decimal& newValue) {
    if (editAllowed(rule, oldValue, newValue) || editorUnlocked)
        return GateDecision::writeNow;
    return GateDecision::holdForPin;
}

std::optional<EditRule> ItemEditGate::effectiveRule(const Item& item) const {
    return m_store.effectiveEditRule(item);
}

bool ItemEditGate::offersLenient(const Item& item) const {
    return lenientOfferTest(effectiveRule(item), m_lock.isEditorUnlocked());
}

bool ItemEditGate::offersStrict(const Item& item) const {
    return strictOfferTest(effectiveRule(item), m_lock.isEditorUnlocked());
}

GateDecision ItemEditGate::guardedWrite(const Item& item, const Decimal& oldValue,
                                        const Decimal& newValue, std::function<void()> write) {
    const GateDecision decision =
        gateDecision(effectiveRule(item), m_lock.isEditorUnlocked(), oldValue, newValue);
    // Under increase-only with the editor locked, 5 to 8 is written at once and 8 to 5 is held.
    if (decision == GateDecision::writeNow)
        write();
    else
        m_lock.holdForPin(std::move(write));
    return decision;
}

bool ItemEditGate::writeIfStrictlyAllowed(const Item& item, const std::function<void()>& write) {
    if (!offersStrict(item))
        return false;
    write();
    return true;
}

} // namespace tallyfern
