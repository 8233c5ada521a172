#pragma once

// The one decision that every item editor of the detail pane makes before it changes an item:
// which rule applies (the item's own, else the document's default), whether a control is offered
// at all, and whether a committed change is written at once or held until the PIN is entered.
//
// Policies:
// - Two offer tests. The lenient one lets an increase-only item offer its control (the real
//   values decide at the write); the strict one treats increase-only like read-only.
// - A guarded write compares values in stored form; a refused change is held, never dropped
//   before the user answers the prompt. The held write captures its values when it is committed
//   and does not read the rule, the lock or the stored value again when it runs.
// - Writes that are offered only under the strict test re-check it when they run, so a control
//   left on screen after the lock closed changes nothing.
// - The window's lock is reached through ItemEditLock, so the gate is tested without a window.
// Main thread only.

#include "Model/Records/EditRule.h"
#include "Platform/Decimal.h"

#include <functional>
#include <optional>

namespace tallyfern {

class ScenarioStore;
struct Item;

// What the gate needs of the window's PIN lock.
class ItemEditLock {
public:
    virtual ~ItemEditLock() = default;
    [[nodiscard]] virtual bool isEditorUnlocked() const = 0;
    // Holds the write as the one pending action (replacing one still waiting) and asks for the
    // PIN; the lock runs it once after the right PIN, or drops it.
    virtual void holdForPin(std::function<void()> write) = 0;
};

enum class GateDecision { writeNow, holdForPin };

// True without a rule; for increase-only exactly when the value rises; never for read-only.
[[nodiscard]] bool editAllowed(std::optional<EditRule> rule, const Decimal& oldValue,
                               const Decimal& newValue);
[[nodiscard]] bool lenientOfferTest(std::optional<EditRule> rule, bool editorUnlocked);
[[nodiscard]] bool strictOfferTest(std::optional<EditRule> rule, bool editorUnlocked);
[[nodiscard]] GateDecision gateDecision(std::optional<EditRule> rule, bool editorUnlocked,
                                        const Decimal& oldValue, const Decimal& newValue);

class ItemEditGate {
public:
    ItemEditGate(const ScenarioStore& store, ItemEditLock& lock) : m_store(store), m_lock(lock) {}

    [[nodiscard]] std::optional<EditRule> effectiveRule(const Item& item) const;
    [[nodiscard]] bool isEditorUnlocked() const { return m_lock.isEditorUnlocked(); }
    [[nodiscard]] bool offersLenient(const Item& item) const;
    [[nodiscard]] bool offersStrict(const Item& item) const;
    // The detail pane's locked state: the strict test fails for a stored item.
    [[nodiscard]] bool isLocked(const Item& item) const { return !offersStrict(item); }

    // Writes now or holds the write for the PIN; returns which.
    GateDecision guardedWrite(const Item& item, const Decimal& oldValue, const Decimal& newValue,
                              std::function<void()> write);
    // For controls offered under the strict test: writes when it still passes; false otherwise.
    bool writeIfStrictlyAllowed(const Item& item, const std::function<void()>& write);

private:
    const ScenarioStore& m_store;
    ItemEditLock& m_lock;
};

} // namespace tallyfern
