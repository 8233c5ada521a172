#include "Tallyfern/folder/FolderTableDelegate.h"

#include "Tallyfern/components/logic/ItemIconModel.h"
#include "Tallyfern/components/ItemNameWithBadges.h"
#include "Tallyfern/components/StockSymbol.h"
#include "Tallyfern/components/SymbolIcon.h"
#include "Tallyfern/components/TagChipBadge.h"
#include "Tallyfern/components/ToolbarChrome.h"
#include "Tallyfern/folder/FolderTableModel.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace tallyfern::ui {
namespace {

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
    return {};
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
    // The cells keep the margin the column titles keep, so a title lines up with its figures.
    const int padding = style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, opt.widget);
    const QRect area = opt.rect.adjusted(padding, 0, -padding, 0);
    const bool selected = opt.state & QStyle::State_Selected;
    const QColor textColor =
        selected ? opt.palette.color(QPalette::HighlightedText) : opt.palette.color(QPalette::Text);
    const QColor secondary = opt.palette.color(QPalette::PlaceholderText);

    if (isHeader) {
        painter->restore();
        return;
    }

    // A selected row draws its amounts in the selected-row text colour, so they stay readable.
    const bool focused = opt.widget && opt.widget->hasFocus();
    const QColor toneColor = valueIncomeOrExpenseColor(
        index.data(Qt::ForegroundRole).value<QColor>(), selected && focused, selected, opt.palette);
    const QString detail = index.data(FolderTableModel::DetailRole).toString();
    const QString ticker = index.data(FolderTableModel::TickerRole).toString();
    const QString glyph = symbolGlyph(index.data(FolderTableModel::SymbolRole).toString());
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
        const QFont mono = stockSymbolFont(opt.font);
        painter->setFont(mono);
        painter->setPen(selected ? textColor : secondary);
        painter->drawText(QRect(x, line.top(), line.width(), lineHeight),
                          Qt::AlignLeft | Qt::AlignVCenter, ticker);
        x += QFontMetrics(mono).horizontalAdvance(ticker) + 6;
    }
    const auto* model = qobject_cast<const FolderTableModel*>(index.model());
    const std::vector<Tag>* tags =
        model && alignment != Qt::AlignRight ? model->badgesAt(index) : nullptr;
    const QRect mainRect(x, line.top(), line.right() - x, lineHeight);
    if (tags) {
        paintItemNameWithBadges(*painter, mainRect, main, toneColor, *tags, opt.font, opt.palette,
                                selected);
    } else {
        painter->setFont(opt.font);
        painter->setPen(toneColor);
        painter->drawText(mainRect, alignment | Qt::AlignVCenter,
                          metrics.elidedText(main, Qt::ElideRight, mainRect.width()));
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

// Every item row of one kind (one line, or two with details) has one height, worked out from the
// font alone. The view asks for the height of every row above a group header, with an option
// whose rect has a negative width (QTreeView::indexRowSizeHint), so that answer reads no text
// and lays none out. A column fitted to its contents asks for the width too: what the first line
// draws (icon, ticker, text and the cell margins).
QSize FolderTableDelegate::sizeHint(const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    const int lineHeight = option.fontMetrics.height();
    const auto* model = qobject_cast<const FolderTableModel*>(index.model());
    const int lines = model ? model->textLines(index) : 1;
    const bool heightOnly = option.rect.width() < 0;
    if (lines == 0) {
        // The group header widget over the row: a line of text or a badge and 12 around it.
        const int height = std::max(lineHeight, 18) + 2 * 12;
        return {heightOnly ? 0 : QStyledItemDelegate::sizeHint(option, index).width(), height};
    }
    // Never lower than the icon badge with a point above and below.
    const int height = std::max(kItemIconSize + 2, lineHeight * lines + 8);
    if (heightOnly) {
        return {0, height};
    }
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    const int padding = style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, option.widget);
    int width =
        2 * padding + option.fontMetrics.horizontalAdvance(index.data(Qt::DisplayRole).toString());
    if (index.column() == 0 && model && model->showsItemIcons()) {
        width += kItemIconSize + 6;
    }
    if (const QString ticker = index.data(FolderTableModel::TickerRole).toString();
        !ticker.isEmpty()) {
        width += QFontMetrics(stockSymbolFont(option.font)).horizontalAdvance(ticker) + 6;
    }
    return {width, height};
}

} // namespace tallyfern::ui
