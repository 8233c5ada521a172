#pragma once

// Draws the folder tables' item cells: names with their ticker and tag badges, a second line of
// details, and the small symbols of reinvested dividends and paused payments. Section headers are
// group header widgets the table places over their rows; the delegate only gives them their
// height. All texts are plain text.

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

    // The text standing in for a system symbol.
    [[nodiscard]] static QString symbolGlyph(const QString& symbol);
};

} // namespace tallyfern::ui
