/*
 * Draws one status mark in a fixed square that takes no mouse input. Each paint first maps the
 * kind to a symbol name and draws the tinted symbol image if one can be loaded; otherwise it draws
 * the mark from lines, arcs and ellipses. The coordinates of those shapes are fractions of the
 * side length, so they scale with the glyph.
 */
#include "Tallyfern/components/StatusGlyph.h"

#include "Tallyfern/components/SymbolIcon.h"

#include <QPainter>
#include <QPainterPath>

namespace tallyfern::ui {

StatusGlyph::StatusGlyph(Kind kind, QColor color, int size, QWidget* parent)
    : QWidget(parent), m_kind(kind), m_color(color), m_size(size) {
    setFixedSize(size, size);
    // Clicks on the mark go to the widget beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

namespace {

std::string_view symbolNameOf(StatusGlyph::Kind kind) {
    switch (kind) {
    case StatusGlyph::Kind::search:
        return "magnifyingglass";
    case StatusGlyph::Kind::info:
        return "info.circle.fill";
    case StatusGlyph::Kind::warning:
        return "exclamationmark.triangle";
    case StatusGlyph::Kind::offline:
        return "wifi.slash";
    case StatusGlyph::Kind::success:
        return "checkmark.circle.fill";
    }
    // Reached only by a value outside the enumeration; the switch covers each named kind.
    return "";
}

} // namespace

void StatusGlyph::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (const auto name = symbolNameOf(m_kind); hasSymbolIcon(name)) {
        painter.drawPixmap(rect(), symbolPixmap(name, size(), m_color, devicePixelRatioF()));
        return;
    }
    // Drawn as shapes where the symbol images have no such symbol.
    const double s = m_size;
    // The half-pixel inset keeps the disc's antialiased edge inside the widget.
    const QRectF box(0.5, 0.5, s - 1, s - 1);
    // The stroke grows with the glyph but has a floor: at size 14 it is about 1.56 wide, and below
    // 10.8 the minimum of 1.2 applies.
    QPen pen(m_color, std::max(1.2, s / 9), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    switch (m_kind) {
    case Kind::search:
        painter.setPen(pen);
        painter.drawEllipse(QRectF(s * 0.08, s * 0.08, s * 0.6, s * 0.6));
        painter.drawLine(QPointF(s * 0.6, s * 0.6), QPointF(s * 0.92, s * 0.92));
        break;
    case Kind::info:
    // Both kinds are a filled disc with a white mark on it: a stem and dot for info, a tick for
    // success.
    case Kind::success: {
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        painter.drawEllipse(box);
        QPen mark(Qt::white, std::max(1.4, s / 8), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(mark);
        if (m_kind == Kind::info) {
            painter.drawLine(QPointF(s / 2, s * 0.45), QPointF(s / 2, s * 0.74));
            painter.drawPoint(QPointF(s / 2, s * 0.28));
        } else {
            painter.drawPolyline(
                QVector<QPointF>{{s * 0.28, s * 0.52}, {s * 0.44, s * 0.68}, {s * 0.72, s * 0.34}});
        }
        break;
    }
    case Kind::warning: {
        painter.setPen(pen);
        QPainterPath triangle;
        triangle.moveTo(s / 2, s * 0.1);
        triangle.lineTo(s * 0.92, s * 0.88);
        triangle.lineTo(s * 0.08, s * 0.88);
        triangle.closeSubpath();
        painter.drawPath(triangle);
        painter.drawLine(QPointF(s / 2, s * 0.4), QPointF(s / 2, s * 0.6));
        painter.drawPoint(QPointF(s / 2, s * 0.75));
        break;
    }
    case Kind::offline:
        painter.setPen(pen);
        // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock, so
        // this runs from 45 to 135 degrees, the top quarter. Both arcs share the centre (0.5 s,
        // 0.7 s), which makes them concentric waves above the dot.
        painter.drawArc(QRectF(s * 0.05, s * 0.25, s * 0.9, s * 0.9), 45 * 16, 90 * 16);
        painter.drawArc(QRectF(s * 0.25, s * 0.45, s * 0.5, s * 0.5), 45 * 16, 90 * 16);
        painter.drawPoint(QPointF(s / 2, s * 0.82));
        painter.drawLine(QPointF(s * 0.12, s * 0.12), QPointF(s * 0.88, s * 0.88));
        break;
    }
}

} // namespace tallyfern::ui
