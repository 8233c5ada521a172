#pragma once

// The twelve-month chart: income and expense bars per month on a scale capped at twice the mean,
// the turn of the year marked on the month axis, and the amounts of the month under the pointer
// in a small panel. The twelve-month outlook widget draws it from the projection, or faded with
// sample months while there is nothing to project.

#include "Tallyfern/widgets/WidgetViewKit.h"
#include "Tallyfern/widgets/logic/ProjectionChartGeometry.h"

namespace tallyfern::ui {

class ProjectionChart final : public QWidget {
    Q_OBJECT
public:
    explicit ProjectionChart(QWidget* parent = nullptr);
    void setMarks(std::vector<ChartMark> marks, Currency currency, ChartMode mode);
    void setShowsYAxis(bool shows);
    // The opacity of everything but the month names: a faded chart keeps its axis readable.
    void setMarksOpacity(double opacity);
    [[nodiscard]] double marksOpacity() const { return m_marksOpacity; }
    [[nodiscard]] const ProjectionChartLayout& layout() const { return m_layout; }
    [[nodiscard]] const std::vector<ChartMark>& marks() const { return m_marks; }
    // The month whose amounts the panel shows (the pointer's), none outside the plot.
    [[nodiscard]] std::optional<std::size_t> selection() const { return m_selection; }
    void setSelection(std::optional<std::size_t> index);
    [[nodiscard]] QSize sizeHint() const override { return {360, 200}; }
    [[nodiscard]] QSize minimumSizeHint() const override { return {160, 100}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    [[nodiscard]] QRectF plotRect() const;
    void paintPanel(QPainter& painter, const QRectF& plot, std::size_t index);

    std::vector<ChartMark> m_marks;
    Currency m_currency = Currency::USD;
    ChartMode m_mode = ChartMode::all;
    ProjectionChartLayout m_layout;
    bool m_showsYAxis = true;
    double m_marksOpacity = 1;
    std::optional<std::size_t> m_selection;
};

class ProjectionChartWidgetView final : public KindViewBase {
    Q_OBJECT
public:
    ProjectionChartWidgetView(WidgetSize size, WidgetHostServices services, QWidget* parent);
    void updateContent(const DashboardWidget& widget, const WidgetScopeData& scope) override;

    [[nodiscard]] ProjectionChart* chart() const { return m_chart; }
    [[nodiscard]] bool showsSample() const { return m_sample; }

private:
    ProjectionChart* m_chart = nullptr;
    bool m_sample = false;
};

} // namespace tallyfern::ui
