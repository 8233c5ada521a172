#pragma once

// The sheet that records a purchase or a sale of an item's shares, or changes one recorded trade:
// number of shares, price per share, and the day or only the year of the trade. A price more than
// 5 % away from the cached market price in the item's currency asks for approval first.

#include "Model/Records/Item.h"
#include "Model/Records/Share.h"
#include "Tallyfern/investments/logic/TradeEntry.h"

#include "Tallyfern/components/SheetFrame.h"

#include <optional>

class QLabel;
class QMessageBox;
class QPushButton;
class QSpinBox;

namespace tallyfern {
class Clock;
class QuoteService;
class ScenarioStore;
} // namespace tallyfern

namespace tallyfern::ui {

class AmountField;
class DayPicker;
class SegmentedControl;

class TradeShareSheet : public SheetFrame {
    Q_OBJECT
public:
    // A buy or a sale.
    TradeShareSheet(ScenarioStore& store, const QuoteService& quotes, const Clock& clock, Item item,
                    bool isSell, QWidget* parent = nullptr);
    // A change of one recorded trade.
    TradeShareSheet(ScenarioStore& store, const QuoteService& quotes, const Clock& clock, Item item,
                    Share share, QWidget* parent = nullptr);

    [[nodiscard]] const TradeEntry& entry() const { return m_entry; }
    [[nodiscard]] QPushButton* confirmButton() const { return m_confirm; }
    // "Trade Date" and "Trade Year", in that order.
    [[nodiscard]] SegmentedControl* dateModePicker() const { return m_dateMode; }
    [[nodiscard]] QMessageBox* priceWarning() const { return m_warning; }
    // What is wrong with the typed count or price; hidden while nothing is.
    [[nodiscard]] QLabel* problemLabel() const { return m_problem; }

    void confirm();

private:
    void build();
    void refresh();
    // Both fields read as numbers and the entry may be recorded.
    [[nodiscard]] bool canConfirm() const;
    void showPriceWarning(const QString& message);
    bool save();
    [[nodiscard]] std::optional<MarketPrice> marketPrice() const;

    ScenarioStore& m_store;
    const QuoteService& m_quotes;
    const Clock& m_clock;
    Item m_item;
    bool m_isSell = false;
    std::optional<Share> m_share;
    TradeEntry m_entry;

    AmountField* m_count = nullptr;
    AmountField* m_price = nullptr;
    SegmentedControl* m_dateMode = nullptr;
    QSpinBox* m_year = nullptr;
    DayPicker* m_day = nullptr;
    QLabel* m_problem = nullptr;
    QPushButton* m_confirm = nullptr;
    QMessageBox* m_warning = nullptr;
};

} // namespace tallyfern::ui
