#pragma once

// The single balance of an account, card, debt, bucket or asset: the figures the balance section
// shows, and the writes behind its amount field. A committed value is recorded as today's value
// through the edit gate; the window's undo records it like every other store edit.
//
// Policies:
// - An allocated bucket is shown as the magnitude of its stored value and a typed value is stored
//   negated; the gate compares stored values.
// - Held writes fix the item id and both values when the user commits; "today" is read when the
//   write runs.
// - A write the item's share store refuses (an unreadable share file) is reported through the
//   failure callback with the store's description; nothing is written.
// Main thread only.

#include "Model/Records/ItemSubtype.h"
#include "Platform/Decimal.h"
#include "Tallyfern/document/logic/ItemEditGate.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tallyfern {

class Clock;
class ScenarioStore;
struct Item;

[[nodiscard]] std::string_view balanceLabel(ItemSubtype subtype);

struct BalanceFigures {
    std::string label;
    Decimal stored; // the value last recorded, 0 without one
    Decimal shown;  // what the field shows
};

[[nodiscard]] BalanceFigures balanceFigures(const Item& item);
// The stored form of a value typed in shown form.
[[nodiscard]] Decimal storedFormOfShown(ItemSubtype subtype, const Decimal& typed);

// Made shared: a held write keeps it alive after the section that made it is gone.
class BalanceEditor : public std::enable_shared_from_this<BalanceEditor> {
public:
    using FailureReporter = std::function<void(const std::string& message)>;

    BalanceEditor(ScenarioStore& store, ItemEditGate gate, const Clock& clock,
                  FailureReporter reportFailure);

    // The value the user committed, in shown form.
    void commit(const Item& item, const Decimal& typedShown);

private:
    bool record(const std::string& itemId, const Decimal& value);

    ScenarioStore& m_store;
    ItemEditGate m_gate;
    const Clock& m_clock;
    FailureReporter m_reportFailure;
};

} // namespace tallyfern
