/*
 * Turns a colour choice into the colours and brushes that badges are painted with. Most choices
 * have one fixed value whatever the palette; the palette matters for the primary choice and for
 * telling a dark window from a light one, which contrastingColor() passes on when it picks black
 * or white.
 */
#include "Tallyfern/components/BadgePalette.h"

#include <QLinearGradient>

namespace tallyfern::ui {
namespace {

// Lightness runs from 0 to 255, so 128 splits it in the middle.
bool isDark(const QPalette& palette) {
    return palette.color(QPalette::Window).lightness() < 128;
}

} // namespace

QColor badgeColor(ColorSetting color, const QPalette& palette) {
    switch (color) {
    case ColorSetting::primary:
        return palette.color(QPalette::WindowText);
    case ColorSetting::red:
        return QColor(0xFF, 0x3B, 0x30);
    case ColorSetting::orange:
        return QColor(0xFF, 0x95, 0x00);
    case ColorSetting::yellow:
        return QColor(0xFF, 0xCC, 0x00);
    case ColorSetting::mint:
        return QColor(0x00, 0xC7, 0xBE);
    case ColorSetting::green:
        return QColor(0x34, 0xC7, 0x59);
    case ColorSetting::teal:
        return QColor(0x30, 0xB0, 0xC7);
    case ColorSetting::cyan:
        return QColor(0x32, 0xAD, 0xE6);
    case ColorSetting::blue:
        return QColor(0x00, 0x7A, 0xFF);
    case ColorSetting::indigo:
        return QColor(0x58, 0x56, 0xD6);
    case ColorSetting::purple:
        return QColor(0xAF, 0x52, 0xDE);
    case ColorSetting::brown:
        return QColor(0xA2, 0x84, 0x5E);
    // Leaves the switch for the return below, which also answers a value outside the enumeration.
    case ColorSetting::black:
        break;
    }
    return QColor(Qt::black);
}

// The alpha is replaced, not multiplied: a colour that was already translucent also comes out at
// exactly one half.
QColor secondaryTint(const QColor& color) {
    QColor tint = color;
    tint.setAlphaF(0.5f);
    return tint;
}

QColor quaternaryTint(const QColor& color) {
    QColor tint = color;
    tint.setAlphaF(0.12f);
    return tint;
}

// The gradient is laid out in the coordinates of `rect`, so the brush suits a shape painted in
// that same place. A colour of HSV value 200 runs from 230 at the top to about 185 at the bottom.
QBrush oneColorGradient(const QColor& color, const QRectF& rect) {
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, color.lighter(115));
    gradient.setColorAt(1, color.darker(108));
    return QBrush(gradient);
}

QColor contrastingColor(ColorSetting color, const QPalette& palette) {
    const ColorScheme scheme = isDark(palette) ? ColorScheme::dark : ColorScheme::light;
    return contrastingTextColor(color, scheme) == ContrastingTextColor::black ? QColor(Qt::black)
                                                                              : QColor(Qt::white);
}

} // namespace tallyfern::ui
