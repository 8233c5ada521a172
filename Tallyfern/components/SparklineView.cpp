/*
 * Paints a small chart from a stored series: SparklineGeometry supplies the plot points, the curve
 * segments and the baseline, and these become one Qt path. The path is used twice, closed down to
 * the baseline for the fill and left open for the stroked line. The geometry is worked out at each
 * paint from the current size, so a resize needs no stored state to be updated.
 */
#include "Tallyfern/components/SparklineView.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace tallyfern::ui {

SparklineView::SparklineView(std::vector<SparklinePoint> data, QColor color, int totalSlots,
                             QWidget* parent)
    : QWidget(parent), m_data(std::move(data)), m_color(color), m_totalSlots(totalSlots) {}

void SparklineView::setData(std::vector<SparklinePoint> data, int totalSlots) {
    m_data = std::move(data);
    m_totalSlots = totalSlots;
    update();
}

void SparklineView::paintEvent(QPaintEvent*) {
    // Without data there is no first point for the path to start from.
    if (m_data.empty())
        return;
    const auto points = SparklineGeometry::plotPoints(m_data, m_totalSlots, width(), height());
    QPainterPath line(QPointF(points.front().x, points.front().y));
    for (const auto& segment : SparklineGeometry::curve(points))
        line.cubicTo(QPointF(segment.control1.x, segment.control1.y),
                     QPointF(segment.control2.x, segment.control2.y),
                     QPointF(segment.end.x, segment.end.y));

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(rect());
    const double baseline = SparklineGeometry::baselineY(m_data, height());
    QPainterPath area = line;
    // From the curve's end the outline drops to the baseline, runs back beneath the first point
    // and closes there.
    area.lineTo(points.back().x, baseline);
    area.lineTo(points.front().x, baseline);
    area.closeSubpath();
    // The gradient spans the widget's height rather than the curve's, so the fill's opacity at a
    // pixel depends only on how high it sits.
    QLinearGradient fill(0, 0, 0, height());
    QColor top = m_color, bottom = m_color;
    top.setAlphaF(0.4f);
    bottom.setAlphaF(0.05f);
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    painter.fillPath(area, fill);
    painter.setPen(QPen(m_color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(line);
}

} // namespace tallyfern::ui
