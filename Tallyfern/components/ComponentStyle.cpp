#include "Tallyfern/components/ComponentStyle.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Tallyfern/components/SymbolIcon.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPalette>
#include <QToolButton>
#include <QWidget>

namespace tallyfern::ui {

QColor toQColor(const Rgba& color) {
    return QColor::fromRgbF(static_cast<float>(color.red), static_cast<float>(color.green),
                            static_cast<float>(color.blue), static_cast<float>(color.alpha));
}

QColor qColorOf(ColorSetting setting) {
    return toQColor(colorOf(setting));
}

QColor systemQColor(SystemColor color) {
    return toQColor(systemColor(color));
}

namespace {

// Replaces the alpha of the text colour and does not multiply it, so any transparency it already
// had is lost.
QColor textWithAlpha(const QWidget& widget, double alpha) {
    QColor color = widget.palette().color(QPalette::WindowText);
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

} // namespace

QColor secondaryTextColor(const QWidget& widget) {
    return widget.palette().color(QPalette::PlaceholderText);
}

// Reads the application's palette, not a widget's, and writes the colour as #rrggbb, which drops
// its alpha.
QString secondaryTextStyle() {
    return QStringLiteral("color: %1;").arg(
        QApplication::palette().color(QPalette::PlaceholderText).name());
}

QColor readableTextColor(const QColor& color, const QWidget& widget) {
    return readableTextColor(color, widget.palette());
}

QColor readableTextColor(const QColor& color, const QPalette& palette) {
    auto rgba = [](const QColor& c) { return Rgba{c.redF(), c.greenF(), c.blueF(), c.alphaF()}; };
    const Rgba text = rgba(palette.color(QPalette::WindowText));
    const Rgba window = rgba(palette.color(QPalette::Window));
    const Rgba base = rgba(palette.color(QPalette::Base));
    // The window and the lists, and the panels and tiles that lay the faint fill over them.
    const Rgba readable =
        readableColor(rgba(color), text,
                      {window, base, rgba(palette.color(QPalette::AlternateBase)),
                       composited(withAlpha(text, kFaintFillAlpha), window),
                       composited(withAlpha(text, kFaintFillAlpha), base)},
                      kMinimumTextContrast + kAntialiasingMargin);
    // Alpha is left out, so the result is opaque even when the colour passed in was translucent.
    return QColor::fromRgbF(static_cast<float>(readable.red), static_cast<float>(readable.green),
                            static_cast<float>(readable.blue));
}

QColor readableTextColorOn(const QColor& color, const QColor& fill, const QColor& toward,
                           const QWidget& widget) {
    auto rgba = [](const QColor& c) { return Rgba{c.redF(), c.greenF(), c.blueF(), c.alphaF()}; };
    // A translucent fill is first blended with the window, since contrast has to be measured
    // against the colour actually seen.
    const Rgba surface = composited(rgba(fill), rgba(widget.palette().color(QPalette::Window)));
    return toQColor(readableColor(rgba(color), rgba(toward), {surface},
                                  kMinimumTextContrast + kAntialiasingMargin));
}

QColor problemTextColor(const QWidget& widget) {
    // Moved toward the text colour of the widget's scheme where it must be to read on its
    // backgrounds, never toward a dimmed or tinted colour the widget carries (a secondary
    // caption, a field already red): every refused reason is the one red.
    QPalette palette = widget.palette();
    // Alpha is forced to 1 so that the two text colours are compared by their hue and lightness
    // alone.
    const auto rgba = [](const QColor& c) { return Rgba{c.redF(), c.greenF(), c.blueF(), 1.0}; };
    const Rgba window = rgba(palette.color(QPalette::Window));
    const QColor windowText = palette.color(QPalette::WindowText);
    const QColor text = palette.color(QPalette::Text);
    // Takes whichever text role stands out more from the window. On a white window, a caption
    // whose WindowText is grey but whose Text is black is measured with black. Only the local copy
    // of the palette changes.
    if (contrastRatio(rgba(text), window) > contrastRatio(rgba(windowText), window))
        palette.setColor(QPalette::WindowText, text);
    return readableTextColor(systemQColor(SystemColor::red), palette);
}

QString problemTextStyle(const QWidget& widget) {
    return QStringLiteral("color: %1;").arg(problemTextColor(widget).name());
}

QColor tertiaryTextColor(const QWidget& widget) {
    // Fainter than the text, but never below what reads on the widget's backgrounds.
    return readableTextColor(textWithAlpha(widget, 0.3), widget);
}
QColor quaternaryColor(const QWidget& widget) {
    return textWithAlpha(widget, 0.12);
}
QColor quinaryFill(const QWidget& widget) {
    return textWithAlpha(widget, kFaintFillAlpha);
}

std::string interfaceLocaleId() {
    const QString name = QLocale().name();
    if (name.isEmpty() || name == QLatin1String("C"))
        return "en_US";
    return name.toStdString();
}

const CurrencyFormatter& interfaceFormatter() {
    return CurrencyFormatter::shared(interfaceLocaleId());
}

QString qs(std::string_view text) {
    // The length is passed because a string_view need not end in a null character.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QFont fittedFont(const QFont& font, const QString& text, int width, double smallestScale) {
    const double natural = QFontMetricsF(font).horizontalAdvance(text);
    // A font sized in pixels steps by whole pixels, one sized in points by quarter points.
    const bool inPixels = font.pointSizeF() <= 0;
    const double full = inPixels ? font.pixelSize() : font.pointSizeF();
    // Also returns here for empty text, whose width of 0 would otherwise be divided by below.
    if (natural <= width || natural <= 0 || full <= 0) {
        return font;
    }
    // Glyphs do not scale exactly with the size (hinting rounds them), so the proportional size
    // is a first guess, made smaller a step at a time until the text fits.
    const double smallest = full * smallestScale;
    const double step = inPixels ? 1.0 : 0.25;
    QFont shown = font;
    // For 20 point text 150 wide in a width of 100, the first guess is 13.33 points and the floor
    // at a scale of 0.5 is 10. If 13.33 is still too wide, 13.08 is tried next.
    double size = std::max(smallest, full * width / natural);
    for (;;) {
        if (inPixels) {
            // The cast rounds down, so 13.33 is tried as 13; a pixel size must be at least 1.
            shown.setPixelSize(std::max(1, static_cast<int>(size)));
        } else {
            shown.setPointSizeF(size);
        }
        // The floor ends the loop even when the text is still too wide. Each round takes a step
        // off the size until it is clamped there, so the loop must finish.
        if (size <= smallest || QFontMetricsF(shown).horizontalAdvance(text) <= width) {
            return shown;
        }
        size = std::max(smallest, size - step);
    }
}

QString fittedText(const QFont& font, const QString& text, int width) {
    return QFontMetrics(font).elidedText(text, Qt::ElideRight, std::max(width, 0));
}

void reserveMenuArrow(QToolButton& button) {
    // Replaces the button's whole style sheet, so rules set on it earlier are lost.
    button.setStyleSheet(QStringLiteral("QToolButton { padding: 2px 16px 2px 6px; }"
                                        "QToolButton::menu-indicator { subcontrol-origin: padding;"
                                        " subcontrol-position: center right; right: 4px; }"));
}

void drawSymbol(QPainter& painter, const QRectF& rect, std::string_view symbolName,
                const QColor& color) {
    if (hasSymbolIcon(symbolName)) {
        const double side = std::min(rect.width(), rect.height());
        const QSize size(static_cast<int>(side), static_cast<int>(side));
        const QPixmap image =
            symbolPixmap(symbolName, size, color, painter.device()->devicePixelRatioF());
        // The source rectangle uses the image's size in device pixels, so the whole image is
        // mapped onto the square at any pixel ratio.
        painter.drawPixmap(
            QRectF(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side), image,
            QRectF(QPointF(0, 0), QSizeF(image.size())));
        return;
    }
    // A name without an image: a ring with its initial, so that something still shows.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(rect.width(), rect.height());
    const QRectF square(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    // The line grows with the symbol but is never thinner than 1: a side of 28 gives 2.
    QPen pen(color, std::max(1.0, side / 14));
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(square.adjusted(side * 0.1, side * 0.1, -side * 0.1, -side * 0.1));
    QFont font = painter.font();
    // A side of 40 gives 18 pixels; very small symbols stop at 6.
    font.setPixelSize(std::max(6, static_cast<int>(side * 0.45)));
    font.setBold(true);
    painter.setFont(font);
    // Takes a single byte, so a name has to begin with an ASCII character.
    const QString initial =
        symbolName.empty() ? QString("?") : qs(symbolName.substr(0, 1)).toUpper();
    painter.drawText(square, Qt::AlignCenter, initial);
    // Gives the caller back the pen, brush, font and render hint changed for the ring.
    painter.restore();
}

} // namespace tallyfern::ui
