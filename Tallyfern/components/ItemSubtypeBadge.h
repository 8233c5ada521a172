#pragma once

// An item subtype's display name as coloured upper-case text (blue income, orange expenses,
// teal accounts, red debts, green holdings, purple transfers, indigo assets).

#include "Model/Records/ItemSubtype.h"

#include <QLabel>

class QPainter;

namespace tallyfern::ui {

class ItemSubtypeBadge final : public QLabel {
    Q_OBJECT

public:
    explicit ItemSubtypeBadge(ItemSubtype subtype, QWidget* parent = nullptr);

    void setSubtype(ItemSubtype subtype);
    // Shows the badge faded to `opacity` over the base colour, as a card's body shows it; the
    // faded colour is what is made readable, so faded text still reads.
    void setOpacity(double opacity);

private:
    void changeEvent(QEvent* event) override;
    void restyle();

    ItemSubtype m_subtype;
    double m_opacity = 1;
};

// Draws the badge's text, as the label shows it, in `rect` (cards that paint themselves).
void paintItemSubtypeBadge(QPainter& painter, const QRect& rect, ItemSubtype subtype,
                           const QPalette& palette, const QFont& font);

} // namespace tallyfern::ui
