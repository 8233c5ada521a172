#include "Tallyfern/review/CandidateRowDelegate.h"

#include "Model/Records/ColorSetting.h"
#include "Tallyfern/components/BadgePalette.h"
#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/review/ReviewOutlineModel.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace tallyfern::ui {

namespace {

using RowKind = ReviewOutlineModel::RowKind;

constexpr int kPadding = 6;
constexpr int kGap = 6;

RowKind kindOf(const QModelIndex& index) {
    return static_cast<RowKind>(index.data(ReviewOutlineModel::kindRole).toInt());
}

bool isSmallRow(RowKind kind) {
    return kind == RowKind::merchant || kind == RowKind::alias;
}

QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

} // namespace

QFont reviewCaptionFont(const QFont& base, bool smallest) {
    QFont font = base;
    font.setPointSizeF(base.pointSizeF() * (smallest ? 0.78 : 0.88));
    return font;
}

int paintReviewBadge(QPainter& painter, const QPoint& leftCentre, const QString& text,
                     const QFont& font, const QColor& textColor, const QColor& fill) {
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(text) + 10;
    const int height = metrics.height() + 2;
    const QRectF box(leftCentre.x(), leftCentre.y() - height / 2.0, width, height);
    QPainterPath capsule;
    capsule.addRoundedRect(box, height / 2.0, height / 2.0);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(capsule, fill);
    painter.setFont(font);
    painter.setPen(textColor);
    painter.drawText(box, Qt::AlignCenter, text);
    painter.restore();
    return width;
}

int CandidateRowDelegate::monthlyWidth(const QFont& font, const QString& text) {
    const int suffix =
        QFontMetrics(reviewCaptionFont(font, true)).horizontalAdvance(QStringLiteral("/mo"));
    return std::max<int>(kMonthlyWidth, QFontMetrics(font).horizontalAdvance(text) + 2 + suffix) +
           2 * kPadding;
}

QRect CandidateRowDelegate::tagRect(const QStyleOptionViewItem& option, const QModelIndex& index) {
    const QFont count = reviewCaptionFont(option.font, false);
    const QFont tag = reviewCaptionFont(option.font, true);
    const int left = option.rect.left() + kPadding +
                     QFontMetrics(count).horizontalAdvance(index.data().toString()) + kGap;
    QString label = index.data(ReviewOutlineModel::tagNameRole).toString();
    if (label.isEmpty()) {
        label = QStringLiteral("Tag");
    }
    const int width = QFontMetrics(tag).horizontalAdvance(label) + 10;
    const int height = QFontMetrics(tag).height() + 2;
    return {left, option.rect.center().y() - height / 2, width, height};
}

void CandidateRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    opt.text.clear();
    const QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

    const RowKind kind = kindOf(index);
    const bool selected = opt.state & QStyle::State_Selected;
    const QPalette& palette = opt.palette;
    const QColor primary = selected ? palette.color(QPalette::HighlightedText)
                                    : palette.color(QPalette::Text);
    const QColor secondary =
        selected ? primary : palette.color(QPalette::PlaceholderText);
    // The faintest texts of the row still read on it.
    const QColor tertiary = selected ? primary
                                     : readableTextColor(
                                           withAlpha(palette.color(QPalette::Text), 0.45), palette);
    const bool small = isSmallRow(kind);
    const QFont body = opt.font;
    const QFont caption = reviewCaptionFont(body, false);
    const QFont smallest = reviewCaptionFont(body, true);
    QRect area = opt.rect.adjusted(kPadding, 0, -kPadding, 0);
    const int centreY = area.center().y();

    painter->save();
    switch (index.column()) {
    case ReviewOutlineModel::nameColumn: {
        if (kind == RowKind::section) {
            QFont bold = body;
            bold.setBold(true);
            painter->setFont(bold);
            painter->setPen(secondary);
            painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter, text);
            break;
        }
        const QString badge = index.data(ReviewOutlineModel::badgeRole).toString();
        if (!badge.isEmpty()) {
            const int width = paintReviewBadge(*painter, {area.left(), centreY}, badge, smallest,
                                               secondary, withAlpha(secondary, 0.12));
            area.setLeft(area.left() + width + 8);
        }
        const QFont font = small ? caption : body;
        painter->setFont(font);
        painter->setPen(small ? secondary : primary);
        const QString shown =
            QFontMetrics(font).elidedText(text, Qt::ElideRight, area.width());
        painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter, shown);
        break;
    }
    case ReviewOutlineModel::detailColumn: {
        if (kind == RowKind::section) {
            break;
        }
        const QFont countFont = kind == RowKind::item || kind == RowKind::unassignedMerchant
                                    ? caption
                                    : smallest;
        painter->setFont(countFont);
        painter->setPen(tertiary);
        painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter, text);
        int x = area.left() + QFontMetrics(countFont).horizontalAdvance(text) + kGap;
        const auto control = static_cast<CandidateTagControl>(
            index.data(ReviewOutlineModel::tagControlRole).toInt());
        const QString tagName = index.data(ReviewOutlineModel::tagNameRole).toString();
        if (control != CandidateTagControl::none && !tagName.isEmpty()) {
            const auto color = static_cast<ColorSetting>(
                index.data(ReviewOutlineModel::tagColorRole).toInt());
            const QColor tint = badgeColor(color, palette);
            x += paintReviewBadge(*painter, {x, centreY}, tagName, smallest,
                                  selected ? primary : palette.color(QPalette::Text),
                                  withAlpha(tint, 0.2)) +
                 kGap;
        } else if (control == CandidateTagControl::menu) {
            painter->setFont(smallest);
            painter->setPen(tertiary);
            const QString label = QStringLiteral("Tag ▾");
            painter->drawText(QRect(x, area.top(), area.right() - x, area.height()),
                              Qt::AlignLeft | Qt::AlignVCenter, label);
            x += QFontMetrics(smallest).horizontalAdvance(label) + kGap;
        }
        const QString note = index.data(ReviewOutlineModel::noteRole).toString();
        if (!note.isEmpty()) {
            const bool more = index.data(ReviewOutlineModel::noteSpendsMoreRole).toBool();
            painter->setFont(smallest);
            painter->setPen(selected ? primary
                            : more   ? readableTextColor(badgeColor(ColorSetting::orange, palette),
                                                         palette)
                                     : palette.color(QPalette::PlaceholderText));
            painter->drawText(QRect(x, area.top(), std::max(0, area.right() - x), area.height()),
                              Qt::AlignLeft | Qt::AlignVCenter,
                              QFontMetrics(smallest).elidedText(note, Qt::ElideRight,
                                                                std::max(0, area.right() - x)));
        }
        break;
    }
    case ReviewOutlineModel::monthlyColumn: {
        if (kind == RowKind::section) {
            break;
        }
        const QString suffix = QStringLiteral("/mo");
        const int suffixWidth = QFontMetrics(smallest).horizontalAdvance(suffix);
        painter->setFont(smallest);
        painter->setPen(tertiary);
        painter->drawText(area, Qt::AlignRight | Qt::AlignVCenter, suffix);
        // The interface font's digits share one width, so amounts line up. The column is as
        // wide as its widest figure; a figure wider still is cut visibly, never at its edge.
        const QFont figure = small ? caption : body;
        const QRect room = area.adjusted(0, 0, -(suffixWidth + 2), 0);
        painter->setFont(figure);
        painter->setPen(small ? secondary : primary);
        painter->drawText(room, Qt::AlignRight | Qt::AlignVCenter,
                          fittedText(figure, text, room.width()));
        break;
    }
    default: break;
    }
    painter->restore();
}

QSize CandidateRowDelegate::sizeHint(const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const RowKind kind = kindOf(index);
    const int padding = kind == RowKind::merchant || kind == RowKind::alias ? 4 : 8;
    size.setHeight(QFontMetrics(option.font).height() + padding + 6);
    if (index.column() == ReviewOutlineModel::monthlyColumn) {
        size.setWidth(kMonthlyWidth);
    }
    return size;
}

} // namespace tallyfern::ui
