#pragma once

// A signed change of money, optionally followed by the change in percent in parentheses; green for
// a gain, red for a loss, the secondary colour for none. Where the width is too small for both,
// the percent is left out. The owner sets the font.

#include "Tallyfern/components/logic/GainLossText.h"

#include <QWidget>

namespace tallyfern::ui {

// Green for a gain, red for a loss, the secondary colour for neither; readable on the widget.
[[nodiscard]] QColor gainLossColor(GainLossTone tone, const QWidget& widget);

class GainLossLabel : public QWidget {
    Q_OBJECT
public:
    explicit GainLossLabel(GainLossText change = {}, QWidget* parent = nullptr);

    void setChange(GainLossText change);
    [[nodiscard]] QString amountText() const;
    [[nodiscard]] QString percentText() const; // empty without a percent
    // What fits the current width: amount and percent, or the amount alone.
    [[nodiscard]] QString shownText() const;
    [[nodiscard]] QColor textColor() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] QString fullText() const;

    GainLossText m_change;
};

} // namespace tallyfern::ui
