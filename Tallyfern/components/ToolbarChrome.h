#pragma once

// The look of page headers and value columns: the translucent band behind a page's header, round
// header buttons, several header buttons merged into one shape, the small lower-case caption under
// a value, and the colour of an amount in a table cell.

#include <QColor>
#include <QWidget>

class QLabel;
class QPalette;
class QToolButton;

namespace tallyfern::ui {

// The band behind a page's header that stays above scrolling content. It follows the window's
// active state: a little lighter and flatter while the window is inactive.
class HeaderBackground final : public QWidget {
    Q_OBJECT

public:
    explicit HeaderBackground(QWidget* parent = nullptr);
    // The fill of the band for the window's state.
    [[nodiscard]] static QColor fill(const QPalette& palette, bool windowActive);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
};

// Several header buttons side by side, drawn as one continuous rounded shape; each group is a
// shape of its own.
class ToolbarButtonGroup final : public QWidget {
    Q_OBJECT

public:
    explicit ToolbarButtonGroup(QWidget* parent = nullptr);
    // Takes the button over and styles it for the group.
    void addButton(QToolButton* button);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A single header button or menu as a round button of the headers' large size.
void styleToolbarButton(QToolButton& button);

// The caption under a value: lower case, the smallest caption size, the tertiary text colour.
void styleValueColumnLabel(QLabel& label);

// The colour of an amount in a table cell: its own colour, or the selected-row text colour when
// its row is selected in a focused view or its owner marks it selected.
[[nodiscard]] QColor valueIncomeOrExpenseColor(const QColor& own, bool inSelectedFocusedRow,
                                               bool selected, const QPalette& palette);

} // namespace tallyfern::ui
