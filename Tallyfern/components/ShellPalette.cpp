#include "Tallyfern/components/ShellPalette.h"

#include "Tallyfern/components/logic/InterfaceColor.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

namespace tallyfern::ui::ShellPalette {

QColor color(ColorSetting setting) {
    switch (setting) {
    case ColorSetting::primary: return QApplication::palette().color(QPalette::WindowText);
    case ColorSetting::red: return QColor(255, 59, 48);
    case ColorSetting::orange: return QColor(255, 149, 0);
    case ColorSetting::yellow: return QColor(255, 204, 0);
    case ColorSetting::mint: return QColor(0, 199, 190);
    case ColorSetting::green: return QColor(52, 199, 89);
    case ColorSetting::teal: return QColor(48, 176, 199);
    case ColorSetting::cyan: return QColor(50, 173, 230);
    case ColorSetting::blue: return QColor(0, 122, 255);
    case ColorSetting::indigo: return QColor(88, 86, 214);
    case ColorSetting::purple: return QColor(175, 82, 222);
    case ColorSetting::brown: return QColor(162, 132, 94);
    case ColorSetting::black: return QColor(0, 0, 0);
    }
    return QApplication::palette().color(QPalette::WindowText);
}

QColor secondaryText() { return QApplication::palette().color(QPalette::PlaceholderText); }

namespace {

Rgba rgbaOf(const QColor& color) {
    return {color.redF(), color.greenF(), color.blueF(), color.alphaF()};
}

QColor qColor(const Rgba& color) {
    return QColor::fromRgbF(static_cast<float>(color.red), static_cast<float>(color.green),
                            static_cast<float>(color.blue));
}

} // namespace

QPalette readablePalette(QPalette palette) {
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        const Rgba text = rgbaOf(palette.color(group, QPalette::WindowText));
        const Rgba window = rgbaOf(palette.color(group, QPalette::Window));
        const Rgba base = rgbaOf(palette.color(group, QPalette::Base));
        // Secondary text also sits on the panels, tiles and group boxes, which lay the faint
        // fill (the text colour at 6 %) over the window or the base; it reads on those too.
        const std::vector<Rgba> backgrounds = {
            window,
            base,
            rgbaOf(palette.color(group, QPalette::AlternateBase)),
            rgbaOf(palette.color(group, QPalette::Button)),
            composited(withAlpha(text, kFaintFillAlpha), window),
            composited(withAlpha(text, kFaintFillAlpha), base)};
        // Start from the text colour halfway to the window's, the look of secondary text, and
        // move back toward the text colour until it reads on every background.
        const Rgba start = interpolatedColor(text, backgrounds.front(), 0.5);
        const Rgba readable =
            readableColor(start, text, backgrounds, kMinimumTextContrast + kAntialiasingMargin);
        palette.setColor(group, QPalette::PlaceholderText, qColor(readable));
        // The selection is deepened, toward the text colour, until the selected rows' text reads
        // on it.
        const Rgba highlight = readableColor(rgbaOf(palette.color(group, QPalette::Highlight)),
                                             text,
                                             {rgbaOf(palette.color(group, QPalette::HighlightedText))},
                                             kMinimumTextContrast + kAntialiasingMargin);
        palette.setColor(group, QPalette::Highlight, qColor(highlight));
    }
    return palette;
}

void installReadablePalette() {
    QApplication::setPalette(readablePalette(QApplication::palette()));
}

QIcon mark(std::optional<ColorSetting> setting, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(setting ? color(*setting) : secondaryText());
    painter.drawEllipse(QRectF(1, 1, size - 2, size - 2));
    return QIcon(pixmap);
}

} // namespace tallyfern::ui::ShellPalette
