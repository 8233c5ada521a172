#pragma once

// Choosing a symbol: SymbolPickerField is the form row ("Icon" and the current symbol, or a label
// of the owner's) that opens SymbolPicker, a searchable page of the 171 pickable symbols in rows
// of as many as fit its width, so none is cut and the page never scrolls sideways. The search keeps the symbols whose keywords hold the trimmed, lower-cased query as one
// run; the current choice has a tinted square. Pressing a symbol writes it (symbolChosen) and
// closes the page. A current choice the picker does not offer (a system symbol) highlights nothing.

#include "Model/Records/SymbolSetting.h"

#include "Tallyfern/components/SheetFrame.h"
#include <QWidget>

#include <vector>

class QAbstractButton;
class QGridLayout;
class QLineEdit;
class QScrollArea;

namespace tallyfern::ui {

class SymbolPicker : public SheetFrame {
    Q_OBJECT
public:
    SymbolPicker(SymbolSetting selection, QColor tint, QWidget* parent = nullptr);

    [[nodiscard]] QLineEdit* searchField() const { return m_search; }
    // The cells shown, in order, and the symbol of each.
    [[nodiscard]] const std::vector<QAbstractButton*>& cells() const { return m_cells; }
    [[nodiscard]] const std::vector<SymbolSetting>& shownSymbols() const { return m_shown; }
    // How many symbols a row holds now, and in a page of the given width.
    [[nodiscard]] int columns() const { return m_columns; }
    [[nodiscard]] static int columnsFor(int width);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void symbolChosen(tallyfern::SymbolSetting symbol);

private:
    void showMatches(const QString& query);
    void placeCells();

    SymbolSetting m_selection;
    QColor m_tint;
    QLineEdit* m_search;
    QWidget* m_page;
    QGridLayout* m_grid;
    QScrollArea* m_scroll;
    int m_columns = 1;
    std::vector<QAbstractButton*> m_cells;
    std::vector<SymbolSetting> m_shown;
};

class SymbolPickerField : public QWidget {
    Q_OBJECT
public:
    // Without a label widget the row shows "Icon" and the current symbol in the tint.
    SymbolPickerField(SymbolSetting selection, QColor tint, QWidget* label = nullptr,
                      QWidget* parent = nullptr);

    void setSelection(SymbolSetting selection);
    [[nodiscard]] SymbolSetting selection() const { return m_selection; }
    // The colour of the shown symbol and of the picker opened next (a form's chosen colour).
    void setTint(QColor tint);
    [[nodiscard]] QColor tint() const { return m_tint; }
    SymbolPicker* openPicker();
    [[nodiscard]] QSize sizeHint() const override { return {200, 28}; }

signals:
    void symbolChosen(tallyfern::SymbolSetting symbol);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    SymbolSetting m_selection;
    QColor m_tint;
    bool m_defaultLabel;
};

} // namespace tallyfern::ui
