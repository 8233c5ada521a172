#pragma once

// One card of the folder's card layout: an investment card (ticker, name, quote and daily change,
// value, shares) or a generic card (subtype, name, headline amount with its caption), both with
// the item's tags, a hover highlight and a selection border. Clicks go to the grid.

#include "Tallyfern/folder/logic/FolderTableView.h"

#include <QWidget>

namespace tallyfern::ui {

class FolderCard final : public QWidget {
    Q_OBJECT

public:
    explicit FolderCard(QWidget* parent = nullptr);

    void setCard(CardView card);
    [[nodiscard]] const CardView& card() const { return m_card; }
    void setSelected(bool selected);
    [[nodiscard]] bool isSelected() const { return m_selected; }

signals:
    void clicked(Qt::KeyboardModifiers modifiers);
    void doubleClicked();
    void contextMenuRequested(const QPoint& globalPos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    CardView m_card;
    bool m_selected = false;
    bool m_hovered = false;
};

} // namespace tallyfern::ui
