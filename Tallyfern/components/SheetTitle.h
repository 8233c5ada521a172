#pragma once

// The title row at the top of a sheet: a symbol in a colour, the title in the heading style, and
// an optional control at the trailing end. It spans the sheet's width with the
// sheets' insets (20 at the sides, 12 above, 2 below).

#include "Model/Records/ColorSetting.h"

#include <QFont>
#include <QMargins>
#include <QWidget>

#include <string>

class QLabel;

namespace tallyfern::ui {

class SheetTitle final : public QWidget {
    Q_OBJECT

public:
    static constexpr QMargins kInsets{20, 12, 20, 2};

    // `accessory` (may be null) is taken over by the row.
    SheetTitle(const QString& title, const std::string& symbol, ColorSetting color,
               QWidget* accessory = nullptr, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    // The symbol and its colour, for a sheet whose steps each name their own kind.
    void setSymbol(const std::string& symbol, ColorSetting color);
    // Replaces the control at the trailing end (null: none); the one it replaces is deleted once
    // control returns to the event loop, since it may be the one that asked for the change.
    void setAccessory(QWidget* accessory);
    // A control before the symbol (a sheet's way back to its previous step); taken over.
    void setLeadingControl(QWidget* control);

    [[nodiscard]] QLabel* iconLabel() const { return m_icon; }
    [[nodiscard]] QLabel* titleLabel() const { return m_title; }
    [[nodiscard]] QWidget* accessory() const { return m_accessory; }

private:
    QLabel* m_icon;
    QLabel* m_title;
    QWidget* m_accessory;
};

// The heading style of sheet titles: the font, larger and bold.
[[nodiscard]] QFont headingFont(const QFont& font);

} // namespace tallyfern::ui
