/*
 * Shows an item subtype as coloured text, either as a label or drawn straight into a painter. In
 * the label, both setters and a palette change end in restyle, which derives text and colour
 * afresh from m_subtype, m_opacity and the current palette. Both ways pass the subtype's colour
 * through readableTextColor before use.
 */
#include "Tallyfern/components/ItemSubtypeBadge.h"

#include "Tallyfern/components/BadgePalette.h"
#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/logic/TagBadgeModel.h"

#include <QEvent>
#include <QPainter>

namespace tallyfern::ui {

ItemSubtypeBadge::ItemSubtypeBadge(ItemSubtype subtype, QWidget* parent)
    : QLabel(parent), m_subtype(subtype) {
    setTextFormat(Qt::PlainText);
    restyle();
}

void ItemSubtypeBadge::setSubtype(ItemSubtype subtype) {
    m_subtype = subtype;
    restyle();
}

void ItemSubtypeBadge::setOpacity(double opacity) {
    m_opacity = opacity;
    restyle();
}

void ItemSubtypeBadge::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        restyle();
    }
}

void ItemSubtypeBadge::restyle() {
    setText(QString::fromStdString(subtypeBadgeText(m_subtype)));
    QPalette colored = palette();
    QColor shown = badgeColor(subtypeBadgeColor(m_subtype), palette());
    // Mixes each channel with the base colour: at opacity 0.25 a channel of 0.8 over a base of 1.0
    // becomes 0.2 + 0.75 = 0.95.
    if (m_opacity < 1) {
        const QColor base = palette().color(QPalette::Base);
        auto faded = [this](float over, float under) {
            return over * static_cast<float>(m_opacity) + under * static_cast<float>(1 - m_opacity);
        };
        shown = QColor::fromRgbF(faded(shown.redF(), base.redF()), faded(shown.greenF(), base.greenF()),
                                 faded(shown.blueF(), base.blueF()));
    }
    const QColor ink = readableTextColor(shown, palette());
    // setPalette raises PaletteChange, which leads back here through changeEvent; when the ink is
    // already in place nothing is set and the cycle ends.
    if (colored.color(QPalette::WindowText) != ink) {
        colored.setColor(QPalette::WindowText, ink);
        setPalette(colored);
    }
}

// Unlike the label, this takes no opacity, and it elides text too wide for rect.
void paintItemSubtypeBadge(QPainter& painter, const QRect& rect, ItemSubtype subtype,
                           const QPalette& palette, const QFont& font) {
    painter.save();
    painter.setFont(font);
    painter.setPen(readableTextColor(badgeColor(subtypeBadgeColor(subtype), palette), palette));
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(font).elidedText(QString::fromStdString(subtypeBadgeText(subtype)),
                                                   Qt::ElideRight, rect.width()));
    painter.restore();
}

} // namespace tallyfern::ui
