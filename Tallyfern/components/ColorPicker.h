#pragma once

// Choosing one of the 13 colour choices: ColorPickerField is the form row ("Color" and a circle of
// the current choice) that opens ColorPickerGrid, a page of round swatches in rows of six with a
// check on the current choice. Pressing a swatch writes the choice (colorChosen) and closes the
// page, also when it is the current one. `primary` is offered only when asked for.
// MagicColorSwatch is a small filled circle used as a legend icon.

#include "Model/Records/ColorSetting.h"

#include "Tallyfern/components/SheetFrame.h"
#include <QWidget>

#include <vector>

class QAbstractButton;

namespace tallyfern::ui {

class ColorPickerGrid : public SheetFrame {
    Q_OBJECT
public:
    ColorPickerGrid(ColorSetting selection, bool showPrimary, QWidget* parent = nullptr);

    [[nodiscard]] const std::vector<QAbstractButton*>& swatches() const { return m_swatches; }

signals:
    void colorChosen(tallyfern::ColorSetting color);

private:
    std::vector<QAbstractButton*> m_swatches;
};

class ColorPickerField : public QWidget {
    Q_OBJECT
public:
    ColorPickerField(ColorSetting selection, bool showPrimary, QWidget* parent = nullptr);

    void setSelection(ColorSetting selection);
    [[nodiscard]] ColorSetting selection() const { return m_selection; }
    // Opens the grid as a window-modal page; null until opened.
    ColorPickerGrid* openGrid();
    [[nodiscard]] QSize sizeHint() const override { return {200, 28}; }

signals:
    void colorChosen(tallyfern::ColorSetting color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    ColorSetting m_selection;
    bool m_showPrimary;
};

class MagicColorSwatch : public QWidget {
    Q_OBJECT
public:
    explicit MagicColorSwatch(QColor color, QWidget* parent = nullptr);
    [[nodiscard]] QSize sizeHint() const override { return {12, 12}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
};

} // namespace tallyfern::ui
