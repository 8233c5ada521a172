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

void ItemSubtypeBadge::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        restyle();
    }
}

void ItemSubtypeBadge::restyle() {
    setText(QString::fromStdString(subtypeBadgeText(m_subtype)));
    QPalette colored = palette();
    const QColor ink = readableTextColor(badgeColor(subtypeBadgeColor(m_subtype), palette()), palette());
    if (colored.color(QPalette::WindowText) != ink) {
        colored.setColor(QPalette::WindowText, ink);
        setPalette(colored);
    }
}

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
