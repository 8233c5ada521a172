#include "Tallyfern/folder/FolderTableDelegate.h"

#include "Tallyfern/components/SymbolIcon.h"
#include "Tallyfern/folder/FolderTableModel.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>

namespace tallyfern::ui {
namespace {

constexpr int kPadding = 6;

QFont smaller(const QFont& font, double factor) {
    QFont result = font;
    result.setPointSizeF(font.pointSizeF() * factor);
    return result;
}

} // namespace

QString FolderTableDelegate::symbolGlyph(const QString& symbol) {
    if (symbol == QStringLiteral("pause.circle")) {
        return QStringLiteral("⏸");
    }
    if (symbol == QStringLiteral("arrow.trianglehead.2.clockwise")) {
        return QStringLiteral("↻");
    }
    if (symbol == QStringLiteral("ellipsis")) {
        return QStringLiteral("…");
    }
    return {};
}

int FolderTableDelegate::paintBadge(QPainter* painter, const QString& text, const QPoint& origin,
                                    const QFont& font, const QColor& color) {
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(text) + 10;
    const QRect rect(origin.x(), origin.y() - metrics.height() / 2 - 1, width,
                     metrics.height() + 2);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QColor fill = color;
    fill.setAlphaF(0.15);
    painter->setPen(Qt::NoPen);
    painter->setBrush(fill);
    painter->drawRoundedRect(rect, rect.height() / 2.0, rect.height() / 2.0);
    painter->setPen(color);
    painter->setFont(font);
    painter->drawText(rect, Qt::AlignCenter, text);
    painter->restore();
    return width;
}

void FolderTableDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const bool isHeader = index.data(FolderTableModel::IsHeaderRole).toBool();
    const QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    const QString ownText = opt.text;
    opt.text.clear();
    // The item icon is drawn below, before the name, not by the style.
    const QPixmap itemIcon = index.data(Qt::DecorationRole).value<QPixmap>();
    opt.icon = QIcon();
    opt.features &= ~QStyleOptionViewItem::HasDecoration;
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

    painter->save();
    const QRect area = opt.rect.adjusted(kPadding, 0, -kPadding, 0);
    const bool selected = opt.state & QStyle::State_Selected;
    const QColor textColor =
        selected ? opt.palette.color(QPalette::HighlightedText) : opt.palette.color(QPalette::Text);
    const QColor secondary = opt.palette.color(QPalette::PlaceholderText);

    if (isHeader) {
        QFont bold = opt.font;
        bold.setBold(true);
        painter->setFont(bold);
        painter->setPen(textColor);
        int x = area.left();
        const QString title =
            ownText.isEmpty() && index.data(FolderTableModel::BadgesRole).toStringList().isEmpty()
                ? symbolGlyph(QStringLiteral("ellipsis"))
                : ownText;
        const QFontMetrics boldMetrics(bold);
        painter->drawText(QRect(x, area.top(), area.width() / 2, area.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, title);
        const auto badges = index.data(FolderTableModel::BadgesRole).toStringList();
        if (!badges.isEmpty()) {
            x += boldMetrics.horizontalAdvance(title) + 8;
        }
        QStringList figures;
        const QString value = index.data(FolderTableModel::ValueRole).toString();
        const QString share = index.data(FolderTableModel::ShareRole).toString();
        if (!value.isEmpty()) {
            figures << value;
        }
        if (!share.isEmpty()) {
            figures << share;
        }
        painter->setFont(opt.font);
        painter->setPen(secondary);
        painter->drawText(area, Qt::AlignRight | Qt::AlignVCenter,
                          figures.join(QStringLiteral("   ")));
        painter->restore();
        return;
    }

    QColor toneColor = index.data(Qt::ForegroundRole).value<QColor>();
    if (selected) {
        toneColor = textColor;
    }
    const QString detail = index.data(FolderTableModel::DetailRole).toString();
    const QString ticker = index.data(FolderTableModel::TickerRole).toString();
    const QString glyph = symbolGlyph(index.data(FolderTableModel::SymbolRole).toString());
    const auto badges = index.data(FolderTableModel::BadgesRole).toStringList();
    const Qt::Alignment alignment =
        Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask;

    const QFontMetrics metrics(opt.font);
    const int lineHeight = metrics.height();
    const int top = detail.isEmpty() ? area.top() + (area.height() - lineHeight) / 2
                                     : area.top() + (area.height() - 2 * lineHeight) / 2;
    QRect line(area.left(), top, area.width(), lineHeight);

    const QString symbol = index.data(FolderTableModel::SymbolRole).toString();
    QString main = ownText;
    if (!symbol.isEmpty() && hasSymbolIcon(symbol.toStdString())) {
        // The symbol stands after the text, at the trailing edge.
        const int size = lineHeight - 2;
        const QPixmap pixmap =
            symbolPixmap(symbol.toStdString(), QSize(size, size), selected ? textColor : secondary,
                         painter->device()->devicePixelRatioF());
        painter->drawPixmap(QPoint(line.right() - size, line.top() + 1), pixmap);
        line.setRight(line.right() - size - 3);
    } else if (!glyph.isEmpty()) {
        main = main.isEmpty() ? glyph : main + QStringLiteral(" ") + glyph;
    }
    int x = line.left();
    if (!itemIcon.isNull()) {
        const QSizeF side = itemIcon.deviceIndependentSize();
        painter->drawPixmap(QPointF(x, line.top() + (lineHeight - side.height()) / 2), itemIcon);
        x += static_cast<int>(side.width()) + 6;
    }
    if (!ticker.isEmpty()) {
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        mono.setPointSizeF(opt.font.pointSizeF());
        painter->setFont(mono);
        painter->setPen(selected ? textColor : secondary);
        painter->drawText(QRect(x, line.top(), line.width(), lineHeight),
                          Qt::AlignLeft | Qt::AlignVCenter, ticker);
        x += QFontMetrics(mono).horizontalAdvance(ticker) + 6;
    }
    painter->setFont(opt.font);
    painter->setPen(toneColor);
    const QRect mainRect(x, line.top(), line.right() - x, lineHeight);
    const QString elided = metrics.elidedText(main, Qt::ElideRight, mainRect.width());
    painter->drawText(mainRect, alignment | Qt::AlignVCenter, elided);
    if (!badges.isEmpty() && alignment != Qt::AlignRight) {
        int badgeX = x + metrics.horizontalAdvance(elided) + 6;
        const QFont badgeFont = smaller(opt.font, 0.85);
        const QVariantList colors = index.data(FolderTableModel::BadgeColorsRole).toList();
        for (int badge = 0; badge < badges.size(); ++badge) {
            if (badgeX > line.right() - 20) {
                break;
            }
            const QColor color =
                badge < colors.size() ? colors[badge].value<QColor>() : QColor(0x5a, 0x6b, 0x85);
            badgeX += paintBadge(painter, badges[badge], QPoint(badgeX, line.center().y()),
                                 badgeFont, selected ? textColor : color) +
                      4;
        }
    }
    if (!detail.isEmpty()) {
        const QFont small = smaller(opt.font, 0.82);
        painter->setFont(small);
        painter->setPen(selected ? textColor : secondary);
        painter->drawText(QRect(line.left(), line.bottom() + 1, line.width(), lineHeight),
                          alignment | Qt::AlignVCenter, detail);
    }
    painter->restore();
}

QSize FolderTableDelegate::sizeHint(const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const int lineHeight = option.fontMetrics.height();
    const bool twoLines = !index.data(FolderTableModel::DetailRole).toString().isEmpty();
    const bool isHeader = index.data(FolderTableModel::IsHeaderRole).toBool();
    size.setHeight(std::max(size.height(), lineHeight * (twoLines ? 2 : 1) + (isHeader ? 14 : 8)));
    return size;
}

} // namespace tallyfern::ui
