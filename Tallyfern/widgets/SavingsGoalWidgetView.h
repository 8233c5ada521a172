#pragma once

// The savings goal widget: one item's amount against a target as a progress ring, with buttons
// that raise or lower the recorded amount by a fixed step through the host's balance write-back.

#include "Tallyfern/widgets/WidgetViewKit.h"

class QPushButton;
class QVBoxLayout;

namespace tallyfern::ui {

class ProgressRing;

class SavingsGoalWidgetView final : public KindViewBase {
    Q_OBJECT
public:
    SavingsGoalWidgetView(WidgetSize size, WidgetHostServices services, QWidget* parent);
    void updateContent(const DashboardWidget& widget, const WidgetScopeData& scope) override;

    [[nodiscard]] ProgressRing* ring() const { return m_ring; }
    [[nodiscard]] FitText* amount() const { return m_amount; }
    [[nodiscard]] FitText* target() const { return m_target; }
    [[nodiscard]] QPushButton* plusButton() const { return m_plus; }
    [[nodiscard]] QPushButton* minusButton() const { return m_minus; }
    // A press of plus or minus: shows the new amount at once and records it.
    void press(bool plus);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showAmounts();
    // Keeps the amounts inside the ring's hole, whatever the ring's size.
    void fitTextsToRing();
    // On the small card: the amount in the ring, or under it.
    void placeAmountInRing(bool inRing);

    std::string m_itemId;
    ItemSubtype m_subtype = ItemSubtype::allocated;
    Currency m_currency = Currency::USD;
    Decimal m_recorded;
    std::optional<Decimal> m_optimistic;
    Decimal m_goal;
    Decimal m_step;
    WidgetScopeData::UpdateBalance m_updateBalance;
    ProgressRing* m_ring = nullptr;
    QVBoxLayout* m_center = nullptr;
    // The small card's body and its column (the row of buttons and ring, then room for the amount).
    QWidget* m_body = nullptr;
    QVBoxLayout* m_column = nullptr;
    FitText* m_amount = nullptr;
    FitText* m_target = nullptr;
    QPushButton* m_plus = nullptr;
    QPushButton* m_minus = nullptr;
};

} // namespace tallyfern::ui
