#pragma once

// Draws the folder tables' cells: section headers (title and tag badges, total and share),
// names with their ticker and tag badges, a second line of details, and the small symbols of
// reinvested dividends and paused payments. All texts are plain text.

#include <QStyledItemDelegate>

namespace tallyfern::ui {

class FolderTableDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const override;

    // A rounded tag badge; answers its width.
    static int paintBadge(QPainter* painter, const QString& text, const QPoint& origin,
                          const QFont& font, const QColor& color);
    // The text standing in for a system symbol.
    [[nodiscard]] static QString symbolGlyph(const QString& symbol);
};

} // namespace tallyfern::ui
