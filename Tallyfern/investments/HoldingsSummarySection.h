#pragma once

// The figures at the top of a holding recorded trade by trade: shares, average cost, total cost,
// market value, gain or loss and yearly income with its yield. As the width shrinks, income goes
// first, then the gain, then the market value. Reads only.

#include "Model/Records/Item.h"

#include <QWidget>

class QLabel;

namespace tallyfern {
class Clock;
class QuoteService;
class ScenarioStore;
} // namespace tallyfern

namespace tallyfern::ui {

class HoldingsSummarySection : public QWidget {
    Q_OBJECT
public:
    HoldingsSummarySection(const ScenarioStore& store, const QuoteService& quotes,
                           const Clock& clock, Item item, QWidget* parent = nullptr);

    void setItem(Item item);
    void refresh();
    // The labels of the figures shown now, left to right.
    [[nodiscard]] QStringList shownLabels() const;
    [[nodiscard]] QString valueOf(const QString& label) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitToWidth();

    const ScenarioStore& m_store;
    const QuoteService& m_quotes;
    const Clock& m_clock;
    Item m_item;
    QLabel* m_noShares = nullptr;
    struct Block {
        QWidget* widget = nullptr;
        QLabel* label = nullptr;
        QLabel* value = nullptr;
        bool available = false;
    };
    std::vector<Block> m_blocks; // Shares, Avg Cost, Total Cost, Market Value, Gain/Loss, Income
};

} // namespace tallyfern::ui
