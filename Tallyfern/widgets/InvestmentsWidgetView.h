#pragma once

// The investments widget: the day's market value of the stock and crypto holdings, and the yearly
// payments of those that reinvest them.

#include "Tallyfern/widgets/WidgetViewKit.h"

namespace tallyfern::ui {

class InvestmentsWidgetView final : public KindViewBase {
    Q_OBJECT
public:
    InvestmentsWidgetView(WidgetSize size, WidgetHostServices services, QWidget* parent);
    void updateContent(const DashboardWidget& widget, const WidgetScopeData& scope) override;

    [[nodiscard]] FitText* figure() const { return m_figure; }
    [[nodiscard]] FitText* caption() const { return m_caption; }

private:
    FitText* m_figure = nullptr;
    FitText* m_caption = nullptr;
};

} // namespace tallyfern::ui
