/*
 * Paints one folder card from a CardView and turns mouse input on it into signals. setCard,
 * setSelected and the enter and leave handlers only store state and ask for a repaint; paintEvent
 * then draws the whole card anew from m_card, m_selected and m_hovered. The card decides nothing
 * about selection or opening: a click goes out as a signal, and the border changes only when the
 * owner calls setSelected.
 */
#include "Tallyfern/folder/FolderCard.h"

#include "Tallyfern/components/BadgePalette.h"
#include "Tallyfern/components/ItemSubtypeBadge.h"
#include "Tallyfern/components/StockSymbol.h"
#include "Tallyfern/components/TagChipBadge.h"
#include "Tallyfern/folder/FolderTableModel.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace tallyfern::ui {
namespace {

constexpr int kPadding = 16;
constexpr double kRadius = 12;

// Works on the point size, so the font must be sized in points; Qt reports -1 for a font sized in
// pixels. Leaving bold out also clears the weight of a bold base font.
QFont scaled(const QFont& font, double factor, bool bold = false) {
    QFont result = font;
    result.setPointSizeF(font.pointSizeF() * factor);
    result.setBold(bold);
    return result;
}

QString text(const std::string& value) {
    return QString::fromStdString(value);
}

} // namespace

FolderCard::FolderCard(QWidget* parent) : QWidget(parent) {
    setMinimumHeight(140);
    setAttribute(Qt::WA_Hover);
    setObjectName(QStringLiteral("folderCard"));
}

void FolderCard::setCard(CardView card) {
    m_card = std::move(card);
    setAccessibleName(text(m_card.name));
    update();
}

void FolderCard::setSelected(bool selected) {
    if (m_selected != selected) {
        m_selected = selected;
        update();
    }
}

void FolderCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Leaves room inside the widget for the shadow: on a 148 high card the outline ends at 144,
    // and the shadow, moved down by 2, ends at 146.
    const QRectF outline = QRectF(rect()).adjusted(2, 1, -2, -4);
    QPainterPath shape;
    shape.addRoundedRect(outline, kRadius, kRadius);

    // A soft shadow under the card.
    QPainterPath shadow;
    shadow.addRoundedRect(outline.translated(0, 2), kRadius, kRadius);
    painter.fillPath(shadow, QColor(0, 0, 0, 20));
    painter.fillPath(shape, palette().color(QPalette::Base));
    if (m_hovered) {
        QColor hover = palette().color(QPalette::Text);
        hover.setAlphaF(0.04);
        painter.fillPath(shape, hover);
    }
    QColor border = palette().color(QPalette::Text);
    border.setAlphaF(0.12);
    painter.setPen(QPen(border, 1));
    painter.drawPath(shape);

    // The top inset is 12, the others 16. A card of 200 by 148 has an outline of 196 by 143, which
    // leaves 164 by 115 for content.
    const QRect content = outline.toRect().adjusted(kPadding, kPadding - 4, -kPadding, -kPadding);
    const QColor secondary = palette().color(QPalette::PlaceholderText);
    const QColor primary = palette().color(QPalette::Text);
    const QFont base = font();
    const QFontMetrics baseMetrics(base);
    int y = content.top();

    if (m_card.investment) {
        const QFont caption = scaled(base, 0.85);
        const QFontMetrics captionMetrics(caption);
        painter.setFont(caption);
        if (!m_card.ticker.empty()) {
            painter.setFont(stockSymbolFont(caption));
            painter.setPen(primary);
            painter.drawText(QRect(content.left(), y, content.width(), captionMetrics.height()),
                             Qt::AlignLeft | Qt::AlignVCenter, text(m_card.ticker));
            painter.setFont(caption);
        }
        painter.setPen(secondary);
        // The name gets the right two thirds and is cut to that same width, which keeps the left
        // third for the ticker: content 164 wide gives the name 109.
        painter.drawText(
            QRect(content.left() + content.width() / 3, y, content.width() * 2 / 3,
                  captionMetrics.height()),
            Qt::AlignRight | Qt::AlignVCenter,
            captionMetrics.elidedText(text(m_card.name), Qt::ElideRight, content.width() * 2 / 3));
        y += captionMetrics.height() + 2;
        painter.setPen(primary);
        painter.drawText(QRect(content.left(), y, content.width(), captionMetrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, text(m_card.priceText));
        painter.setPen(FolderTableModel::toneColor(m_card.changeTone, palette()));
        painter.drawText(QRect(content.left(), y, content.width(), captionMetrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, text(m_card.changeText));
        y += captionMetrics.height();

        QFont valueFont = scaled(base, 1.5, true);
        QFontMetrics valueMetrics(valueFont);
        // Large values shrink (to 70 %) before they are cut.
        for (int step = 0;
             step < 6 && valueMetrics.horizontalAdvance(text(m_card.valueText)) > content.width();
             ++step) {
            // Six steps of 0.94 end at about 0.69 of the first size, so 1.5 times the base font
            // becomes about 1.03 times. QFontMetrics keeps the font it was made with, so it has to
            // be rebuilt for the next width check.
            valueFont.setPointSizeF(valueFont.pointSizeF() * 0.94);
            valueMetrics = QFontMetrics(valueFont);
        }
        // Centres the value between the rows above and the bottom edge, less one caption line kept
        // for the shares text under it.
        const int middle = (y + content.bottom() - captionMetrics.height()) / 2;
        painter.setFont(valueFont);
        painter.setPen(primary);
        painter.drawText(
            QRect(content.left(), middle - valueMetrics.height() / 2, content.width(),
                  valueMetrics.height()),
            Qt::AlignCenter,
            valueMetrics.elidedText(text(m_card.valueText), Qt::ElideRight, content.width()));
        painter.setFont(caption);
        painter.setPen(secondary);
        painter.drawText(QRect(content.left(), middle + valueMetrics.height() / 2, content.width(),
                               captionMetrics.height()),
                         Qt::AlignCenter, text(m_card.sharesText));
    } else {
        const QFont badgeFont = scaled(base, 0.75, true);
        paintItemSubtypeBadge(
            painter, QRect(content.left(), y, content.width(), QFontMetrics(badgeFont).height()),
            m_card.subtype, palette(), badgeFont);
        y += QFontMetrics(badgeFont).height() + 2;
        painter.setFont(base);
        painter.setPen(primary);
        painter.drawText(
            QRect(content.left(), y, content.width(), baseMetrics.height()),
            Qt::AlignLeft | Qt::AlignVCenter,
            baseMetrics.elidedText(text(m_card.name), Qt::ElideRight, content.width()));
        y += baseMetrics.height();
        // Without a value the caption is left out too, since it is drawn only as the line under
        // that value.
        if (!m_card.valueText.empty()) {
            const QFont valueFont = scaled(base, 1.3, true);
            const QFontMetrics valueMetrics(valueFont);
            const QFont caption = scaled(base, 0.75);
            const int middle = (y + content.bottom() - 12) / 2;
            painter.setFont(valueFont);
            painter.drawText(QRect(content.left(), middle - valueMetrics.height() / 2,
                                   content.width(), valueMetrics.height()),
                             Qt::AlignCenter, text(m_card.valueText));
            painter.setFont(caption);
            painter.setPen(secondary);
            painter.drawText(QRect(content.left(), middle + valueMetrics.height() / 2,
                                   content.width(), QFontMetrics(caption).height()),
                             Qt::AlignCenter, text(m_card.caption));
        }
    }

    if (!m_card.tags.empty()) {
        const QFont badgeFont = scaled(base, 0.8);
        qreal x = content.left();
        const int badgeY = content.bottom() - QFontMetrics(badgeFont).height() / 2 + 4;
        for (const Tag& tag : m_card.tags) {
            // Tags stop once fewer than about 20 pixels are left in the row, and the remaining
            // ones are not drawn.
            if (x > content.right() - 20) {
                break;
            }
            x += paintInlineTagBadge(painter, x, badgeY, tag, false, false, palette(), badgeFont) +
                 4;
        }
    }

    // Drawn last so nothing covers it. The 2 wide pen is centred on its path, so moving the path
    // in by 1 puts the border's outer edge on the card outline, and the radius shrinks by 1 to
    // match.
    if (m_selected) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(outline.adjusted(1, 1, -1, -1), kRadius - 1, kRadius - 1);
    }
}

void FolderCard::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // Sent on press, not on release. Qt delivers a press before a double click, so the owner
        // sees clicked first and then doubleClicked.
        emit clicked(event->modifiers());
    }
    QWidget::mousePressEvent(event);
}

// The base class is not called: its double-click handler forwards to mousePressEvent, which would
// emit clicked a second time and undo a Ctrl toggle.
void FolderCard::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        emit doubleClicked();
    }
}

void FolderCard::contextMenuEvent(QContextMenuEvent* event) {
    emit contextMenuRequested(event->globalPos());
}

void FolderCard::enterEvent(QEnterEvent*) {
    m_hovered = true;
    update();
}

void FolderCard::leaveEvent(QEvent*) {
    m_hovered = false;
    update();
}

} // namespace tallyfern::ui
