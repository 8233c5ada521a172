#pragma once

// The share count of a holding that keeps only its totals, with its market value when a quote is
// cached. A new count replaces the holding as of today; under an edit rule it may wait for the
// PIN, which the window asks for through `askForPin`.

#include "Model/Records/Item.h"

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;

namespace tallyfern {
class Clock;
class QuoteService;
class ScenarioStore;
} // namespace tallyfern

namespace tallyfern::ui {

class SimpleHoldingsSection : public QWidget {
    Q_OBJECT
public:
    using PinRequest = std::function<void(std::function<void()> write)>;

    SimpleHoldingsSection(ScenarioStore& store, const QuoteService& quotes, const Clock& clock,
                          Item item, QWidget* parent = nullptr);

    void setEditorUnlocked(std::function<bool()> isUnlocked);
    void setPinRequest(PinRequest request) { m_askForPin = std::move(request); }
    void setItem(Item item);
    void commit(const Decimal& newCount);
    [[nodiscard]] QLineEdit* countField() const { return m_countField; }
    [[nodiscard]] QString marketValueText() const;

private:
    void refresh();

    ScenarioStore& m_store;
    const QuoteService& m_quotes;
    const Clock& m_clock;
    Item m_item;
    std::function<bool()> m_isUnlocked = [] { return false; };
    PinRequest m_askForPin;
    QLineEdit* m_countField = nullptr;
    QLabel* m_countText = nullptr;
    QLabel* m_marketLabel = nullptr;
    QLabel* m_marketValue = nullptr;
};

} // namespace tallyfern::ui
