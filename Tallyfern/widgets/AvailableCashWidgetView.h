#pragma once

// The available cash widget: the day's cash-like balances summed and coloured against the
// widget's minimum and target, with the sum by subtype and the colours' meaning in a popover.

#include "Tallyfern/widgets/WidgetViewKit.h"
#include "Tallyfern/widgets/logic/AvailableCashFigures.h"

namespace tallyfern::ui {

class AvailableCashWidgetView final : public KindViewBase {
    Q_OBJECT
public:
    AvailableCashWidgetView(WidgetSize size, WidgetHostServices services, QWidget* parent);
    void updateContent(const DashboardWidget& widget, const WidgetScopeData& scope) override;

    [[nodiscard]] const CashTotal& total() const { return m_total; }
    [[nodiscard]] FitText* figure() const { return m_figure; }
    QWidget* openPopover();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    CashTotal m_total;
    CashThresholds m_thresholds;
    Currency m_currency = Currency::USD;
    FitText* m_figure = nullptr;
};

} // namespace tallyfern::ui
