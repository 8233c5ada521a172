#pragma once

// The colours badges draw with: each colour choice as a QColor, its tints, and the one-colour
// gradient of filled badges.

#include "Model/Records/ColorSetting.h"

#include <QBrush>
#include <QColor>
#include <QPalette>
#include <QRectF>

namespace tallyfern::ui {

// `primary` is the palette's text colour.
[[nodiscard]] QColor badgeColor(ColorSetting color, const QPalette& palette);
// The secondary and quaternary levels of a colour: lighter, translucent tints of it.
[[nodiscard]] QColor secondaryTint(const QColor& color);
[[nodiscard]] QColor quaternaryTint(const QColor& color);
// A top-to-bottom gradient from a lighter to a slightly darker shade of the colour.
[[nodiscard]] QBrush oneColorGradient(const QColor& color, const QRectF& rect);
// Black or white, whichever reads on a fill of the colour choice.
[[nodiscard]] QColor contrastingColor(ColorSetting color, const QPalette& palette);

} // namespace tallyfern::ui
