#pragma once

// The allocation widget: a donut of the investments' value by category tag group beside a legend;
// a selected slice (clicked on the donut or in the legend) is named in the hole.

#include "Tallyfern/widgets/WidgetViewKit.h"
#include "Tallyfern/widgets/logic/AllocationFigures.h"

class QScrollArea;
class QVBoxLayout;

namespace tallyfern::ui {

class DonutChart final : public QWidget {
    Q_OBJECT
public:
    explicit DonutChart(QWidget* parent = nullptr);
    void setSlices(std::vector<ChartSlice> slices, Currency currency);
    void setSelected(std::optional<std::string> sliceId);
    [[nodiscard]] const std::optional<std::string>& selected() const { return m_selected; }
    // The slice under a point, by its angle; none off the ring.
    [[nodiscard]] std::optional<std::string> sliceAt(const QPointF& point) const;
    [[nodiscard]] QSize sizeHint() const override { return {120, 120}; }
    [[nodiscard]] QSize minimumSizeHint() const override { return {60, 60}; }

signals:
    void sliceClicked(std::optional<std::string> sliceId);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    [[nodiscard]] QRectF ring() const;

    std::vector<ChartSlice> m_slices;
    Currency m_currency = Currency::USD;
    std::optional<std::string> m_selected;
};

class AllocationWidgetView final : public KindViewBase {
    Q_OBJECT
public:
    AllocationWidgetView(WidgetSize size, WidgetHostServices services, QWidget* parent);
    void updateContent(const DashboardWidget& widget, const WidgetScopeData& scope) override;

    [[nodiscard]] const std::vector<ChartSlice>& slices() const { return m_slices; }
    [[nodiscard]] DonutChart* chart() const { return m_chart; }
    // Selects or clears a slice, as a click on its legend row does.
    void toggleSlice(const std::string& sliceId);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void select(std::optional<std::string> sliceId);
    void rebuildLegend();
    void restyleLegend();

    std::vector<ChartSlice> m_slices;
    DonutChart* m_chart = nullptr;
    QWidget* m_legend = nullptr;
    QVBoxLayout* m_legendRows = nullptr;
    std::vector<std::string> m_legendIds;
    std::vector<std::string> m_legendKey;
};

} // namespace tallyfern::ui
