/*
 * Paints a value on a gradient bar with two tick marks and a dot. ThresholdBarGeometry supplies
 * the gradient stops, the positions along the bar and the dot's colour; the widget turns those
 * into pixels on each paint. Bar, ticks and dot share one mapping from position to x and are drawn
 * in that order, so the dot covers a tick it meets.
 */
#include "Tallyfern/components/ThresholdBar.h"

#include "Tallyfern/components/ComponentStyle.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tallyfern::ui {

namespace {

QColor halfSaturated(const Rgba& color) {
    QColor result = toQColor(color).toHsl();
    result.setHslF(result.hslHueF(), result.hslSaturationF() * 0.5f, result.lightnessF(), 0.5f);
    return result;
}

} // namespace

ThresholdBar::ThresholdBar(ThresholdBarGeometry geometry, double barHeight, double dotSize,
                           QWidget* parent)
    : QWidget(parent), m_values(geometry), m_barHeight(barHeight), m_dotSize(dotSize) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Rounded up so that a fractional dot is not cut: 9.5 gives a height of 10.
    setFixedHeight(static_cast<int>(std::ceil(dotSize)));
}

void ThresholdBar::setGeometryValues(ThresholdBarGeometry geometry) {
    m_values = geometry;
    update();
}

QSize ThresholdBar::sizeHint() const {
    return {200, static_cast<int>(std::ceil(m_dotSize))};
}

void ThresholdBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The dot may sit at either end; half of it may reach past the bar.
    const double inset = m_dotSize / 2;
    // At a width of 200 and a dot of 12, the bar runs from 6 to 194, so a dot at position 0 spans
    // 0 to 12 and one at position 1 spans 188 to 200. A widget narrower than the dot gets a bar of
    // width zero, not a negative one.
    const double barWidth = std::max(0.0, width() - 2 * inset);
    const double top = (height() - m_barHeight) / 2;
    const double midY = top + m_barHeight / 2;

    QLinearGradient gradient(inset, 0, inset + barWidth, 0);
    for (const auto& stop : m_values.barGradient())
        gradient.setColorAt(stop.location, halfSaturated(stop.color));
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(inset, top, barWidth, m_barHeight), m_barHeight / 2,
                           m_barHeight / 2);
    painter.fillPath(capsule, gradient);

    QColor tick = palette().color(QPalette::WindowText);
    tick.setAlphaF(0.5f);
    for (const double at : {m_values.minimum, m_values.target}) {
        const double x = inset + m_values.position(at) * barWidth;
        QPainterPath mark;
        mark.addRoundedRect(QRectF(x - 0.5, midY - m_barHeight / 2 - 2, 1, m_barHeight + 4), 0.5,
                            0.5);
        painter.fillPath(mark, tick);
    }
    const double x = inset + m_values.position(m_values.value) * barWidth;
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
    painter.setBrush(toQColor(m_values.valueColor()));
    // The radius is half a unit short to leave room for the outline: a dot of 12 has radius 5.5,
    // and the pen's outer half brings it to 6.
    painter.drawEllipse(QPointF(x, midY), m_dotSize / 2 - 0.5, m_dotSize / 2 - 0.5);
}

} // namespace tallyfern::ui
