#pragma once

// The share count of a holding that keeps only its totals, with its market value when a quote is
// cached. A new count replaces the holding as of today; under an edit rule the item edit gate may
// hold it for the PIN.

#include "Model/Records/Item.h"

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;

namespace tallyfern {
class Clock;
class ItemEditGate;
class QuoteService;
class ScenarioStore;
} // namespace tallyfern

namespace tallyfern::ui {

class AmountField;

class SimpleHoldingsSection : public QWidget {
    Q_OBJECT
public:
    SimpleHoldingsSection(ScenarioStore& store, ItemEditGate& gate, const QuoteService& quotes,
                          const Clock& clock, Item item, QWidget* parent = nullptr);

    // The edit lock opened or closed.
    void refreshLock() { refresh(); }
    void setItem(Item item);
    void commit(const Decimal& newCount);
    [[nodiscard]] AmountField* countField() const { return m_countField; }
    [[nodiscard]] QString marketValueText() const;

private:
    void refresh();

    ScenarioStore& m_store;
    ItemEditGate& m_gate;
    const QuoteService& m_quotes;
    const Clock& m_clock;
    Item m_item;
    AmountField* m_countField = nullptr;
    QLabel* m_countText = nullptr;
    QLabel* m_marketLabel = nullptr;
    QLabel* m_marketValue = nullptr;
};

} // namespace tallyfern::ui
