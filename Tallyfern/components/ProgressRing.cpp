#include "Tallyfern/components/ProgressRing.h"

#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/logic/ProgressRingGeometry.h"

#include <QConicalGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QVariantAnimation>

#include <cmath>

namespace tallyfern::ui {

namespace {

// Qt measures arcs counter-clockwise from 3 o'clock in sixteenths of a degree.
void drawArc(QPainter& painter, const QRectF& box, double endTurn) {
    painter.drawArc(box, 90 * 16, -static_cast<int>(std::lround(endTurn * 360 * 16)));
}

QColor faded(QColor color, double alpha) {
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

} // namespace

ProgressRing::ProgressRing(double fraction, QColor color, std::optional<double> lineWidth,
                           double shadowThreshold, QWidget* parent)
    : QWidget(parent), m_target(fraction), m_shown(fraction), m_color(color),
      m_lineWidth(lineWidth), m_shadowThreshold(shadowThreshold),
      m_animation(new QVariantAnimation(this)) {
    m_animation->setDuration(250);
    m_animation->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_shown = value.toDouble();
        update();
    });
}

void ProgressRing::setFraction(double fraction) {
    m_target = fraction;
    m_animation->stop();
    // A ring not yet on screen shows its first value at once; only changes it shows animate.
    if (!isVisible()) {
        m_shown = fraction;
        update();
        return;
    }
    m_animation->setStartValue(m_shown);
    m_animation->setEndValue(fraction);
    m_animation->start();
}

void ProgressRing::paintEvent(QPaintEvent*) {
    const auto ring =
        ProgressRingGeometry::make(m_shown, m_lineWidth, m_shadowThreshold, width(), height());
    if (ring.diameter <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = ring.lineWidth;
    // Strokes are centred on the path, so the path sits half a line inside the square.
    const QRectF box(ring.centerX - ring.diameter / 2 + w / 2,
                     ring.centerY - ring.diameter / 2 + w / 2, ring.diameter - w,
                     ring.diameter - w);
    const double radius = box.width() / 2;

    painter.setPen(QPen(quaternaryColor(*this), w, Qt::SolidLine, Qt::FlatCap));
    painter.drawEllipse(box);

    if (ring.hasTipShadow) {
        // A soft dot at the tip, kept to the ring by clipping to its band.
        const double angle = ring.tipPosition * 2 * M_PI;
        const QPointF tip(ring.centerX + radius * std::sin(angle),
                          ring.centerY - radius * std::cos(angle));
        QPainterPath band;
        band.addEllipse(box.adjusted(-w / 2, -w / 2, w / 2, w / 2));
        QPainterPath hole;
        hole.addEllipse(box.adjusted(w / 2, w / 2, -w / 2, -w / 2));
        painter.save();
        painter.setClipPath(band.subtracted(hole));
        QRadialGradient shadow(tip, w / 2 + 5);
        shadow.setColorAt(0, faded(Qt::black, 0.5));
        shadow.setColorAt(1, faded(Qt::black, 0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(shadow);
        painter.drawEllipse(tip, w / 2 + 5, w / 2 + 5);
        painter.setBrush(m_color);
        painter.drawEllipse(tip, w / 2, w / 2);
        painter.restore();
    }

    if (ring.hasSecondLap) {
        painter.setPen(QPen(m_color, w, Qt::SolidLine, Qt::RoundCap));
        drawArc(painter, box, ring.secondLapEnd);
    }

    if (ring.mainArcEnd > 0) {
        // Qt's conical gradient runs counter-clockwise from its angle; mirrored stops make it run
        // clockwise from 12 o'clock.
        QConicalGradient gradient(box.center(), 90);
        const QColor start = faded(m_color, ring.gradientStartOpacity);
        gradient.setColorAt(0, start);
        const double end = std::clamp(ring.gradientEnd, 0.0, 1.0);
        if (end > 0) {
            gradient.setColorAt(1 - end, m_color);
            gradient.setColorAt(std::max(0.0, 1 - end - 1e-6), m_color);
        }
        gradient.setColorAt(1, start);
        painter.setPen(QPen(QBrush(gradient), w, Qt::SolidLine, Qt::RoundCap));
        drawArc(painter, box, ring.mainArcEnd);
    }
}

} // namespace tallyfern::ui
