#pragma once

// The sheet that applies a forward (N-for-1) or reverse (1-for-N) split to every recorded trade
// of an item, with a preview of the holding and a confirmation.

#include "Model/Records/Item.h"
#include "Tallyfern/investments/logic/StockSplitPlan.h"

#include "Tallyfern/components/SheetFrame.h"

class QLabel;
class QMessageBox;
class QPushButton;
class QSpinBox;

namespace tallyfern {
class ScenarioStore;
}

namespace tallyfern::ui {

class SegmentedControl;

class StockSplitSheet : public SheetFrame {
    Q_OBJECT
public:
    StockSplitSheet(ScenarioStore& store, Item item, QWidget* parent = nullptr);

    [[nodiscard]] const StockSplitPlan& plan() const { return m_plan; }
    // "Forward Split" and "Reverse Split", in that order.
    [[nodiscard]] SegmentedControl* modePicker() const { return m_modes; }
    [[nodiscard]] QLabel* effectLabel() const { return m_effect; }
    [[nodiscard]] QMessageBox* confirmation() const { return m_confirmation; }
    void setMode(SplitMode mode);
    void setSelectedValue(int value);
    // "Apply": asks before splitting.
    void askToApply();

private:
    void refresh();
    void applySplit();

    ScenarioStore& m_store;
    Item m_item;
    StockSplitPlan m_plan;
    SegmentedControl* m_modes = nullptr;
    QSpinBox* m_value = nullptr;
    QLabel* m_footer = nullptr;
    QLabel* m_effectTitle = nullptr;
    QLabel* m_effect = nullptr;
    QLabel* m_refusal = nullptr;
    QPushButton* m_apply = nullptr;
    QMessageBox* m_confirmation = nullptr;
};

} // namespace tallyfern::ui
