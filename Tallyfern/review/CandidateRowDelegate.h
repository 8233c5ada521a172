#pragma once

// Draws the rows of the review outline. Expense rows: the name, the transaction count with the
// tag (a badge, or "Tag" where a tag may be chosen), the "Current:" note in orange (more spending
// than the expense's amount) or the secondary colour, and the figure per month. Merchant rows
// inside an expense carry a "Merchant" badge and smaller, secondary text; uncategorized merchants
// read at full size; description rows carry an "Alias" badge. The figure column is at least 120
// points wide, as wide as its widest amount needs (monthlyWidth), with "/mo" after the amount.
// Section rows are bold titles. Texts are drawn as plain text on one line, cut with "…" where
// they are cut.

#include <QStyledItemDelegate>

class QPainter;

namespace tallyfern::ui {

class CandidateRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kMonthlyWidth = 120;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const override;

    // The width of the figure column that shows the figure `text` whole, "/mo" included, in rows
    // of the font `font`.
    [[nodiscard]] static int monthlyWidth(const QFont& font, const QString& text);
    // Where the tag control of an expense row sits within its detail cell.
    [[nodiscard]] static QRect tagRect(const QStyleOptionViewItem& option,
                                       const QModelIndex& index);
};

// A small caption on a tinted capsule (5 points left and right, 1 above and below); answers the
// width drawn. The review's "Merchant", "Alias" and tag badges.
int paintReviewBadge(QPainter& painter, const QPoint& leftCentre, const QString& text,
                     const QFont& font, const QColor& textColor, const QColor& fill);
[[nodiscard]] QFont reviewCaptionFont(const QFont& base, bool smallest);
} // namespace tallyfern::ui
