/*
 * Paints a money change with its percent on one line and falls back to the amount alone when both
 * do not fit. Text and colour are worked out afresh at each paint from the stored change, the
 * width and the widget, so a new change only has to be stored and followed by a relayout and a
 * repaint. The size hints measure the same texts: the preferred width holds both, the minimum only
 * the amount.
 */
#include "Tallyfern/components/GainLossLabel.h"

#include "Tallyfern/components/ComponentStyle.h"

#include <QPainter>

namespace tallyfern::ui {

QColor gainLossColor(GainLossTone tone, const QWidget& widget) {
    switch (tone) {
    case GainLossTone::gain:
        return readableTextColor(systemQColor(SystemColor::green), widget);
    case GainLossTone::loss:
        return readableTextColor(systemQColor(SystemColor::red), widget);
    case GainLossTone::neutral:
        break;
    }
    return secondaryTextColor(widget);
}

GainLossLabel::GainLossLabel(GainLossText change, QWidget* parent)
    : QWidget(parent), m_change(std::move(change)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void GainLossLabel::setChange(GainLossText change) {
    m_change = std::move(change);
    // The size hints depend on the text, so the layout has to measure again.
    updateGeometry();
    update();
}

QString GainLossLabel::amountText() const {
    return qs(m_change.amountText(interfaceFormatter()));
}

QString GainLossLabel::percentText() const {
    const auto percent = m_change.percentText();
    return percent ? qs(*percent) : QString();
}

QString GainLossLabel::fullText() const {
    const QString percent = percentText();
    return percent.isEmpty() ? amountText() : amountText() + QChar(0x2009) + "(" + percent + ")";
}

QString GainLossLabel::shownText() const {
    const QString full = fullText();
    // With a full text 80 pixels wide, a width of 80 shows both and 79 the amount alone.
    return fontMetrics().horizontalAdvance(full) <= width() ? full : amountText();
}

QColor GainLossLabel::textColor() const {
    return gainLossColor(m_change.tone(), *this);
}

QSize GainLossLabel::sizeHint() const {
    return {fontMetrics().horizontalAdvance(fullText()) + 1, fontMetrics().height()};
}

QSize GainLossLabel::minimumSizeHint() const {
    return {fontMetrics().horizontalAdvance(amountText()) + 1, fontMetrics().height()};
}

void GainLossLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(textColor());
    painter.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shownText());
}

} // namespace tallyfern::ui
