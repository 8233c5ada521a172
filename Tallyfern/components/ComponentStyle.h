#pragma once

// Small drawing helpers shared by the components: colours of the model as QColor, the secondary
// and faint fills of the palette, the user's currency formatter, and a placeholder for symbol
// images.

#include "Model/Records/ColorSetting.h"
#include "Tallyfern/components/logic/InterfaceColor.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

#include <string_view>

class QPainter;
class QPalette;
class QToolButton;
class QWidget;

namespace tallyfern {
class CurrencyFormatter;
}

namespace tallyfern::ui {

[[nodiscard]] QColor toQColor(const Rgba& color);
[[nodiscard]] QColor qColorOf(ColorSetting setting);
[[nodiscard]] QColor systemQColor(SystemColor color);

// Secondary text: the palette's placeholder-text colour, which the application makes readable on
// its backgrounds. Tertiary text is the faintest text that still reads on the widget's
// backgrounds; quaternary is the text colour at a low opacity, for lines and fills, never for
// text.
[[nodiscard]] QColor secondaryTextColor(const QWidget& widget);
// A style sheet's colour rule for secondary text ("color: #6b6b6b;"), for labels styled by sheet.
[[nodiscard]] QString secondaryTextStyle();
// A figure's colour (a gain's green, a loss's red) darkened or lightened toward the text colour
// until it reads on the widget's window and base backgrounds.
[[nodiscard]] QColor readableTextColor(const QColor& color, const QWidget& widget);
// The same on a palette's window, base and alternate-base backgrounds (the rows of a table).
[[nodiscard]] QColor readableTextColor(const QColor& color, const QPalette& palette);
// Text on a fill of its own (a tinted badge, a chip) laid over the widget's window: the colour
// moved toward `toward` until it reads on that surface.
[[nodiscard]] QColor readableTextColorOn(const QColor& color, const QColor& fill,
                                         const QColor& toward, const QWidget& widget);
// The colour of what refuses an entry: a field's refused text and the line under a field that
// says why. The system red, darkened until it reads on the widget's backgrounds.
[[nodiscard]] QColor problemTextColor(const QWidget& widget);
// The same as a style sheet's colour rule, for labels styled by sheet.
[[nodiscard]] QString problemTextStyle(const QWidget& widget);
[[nodiscard]] QColor tertiaryTextColor(const QWidget& widget);
[[nodiscard]] QColor quaternaryColor(const QWidget& widget);
// The faint fill behind panels and hovered controls.
[[nodiscard]] QColor quinaryFill(const QWidget& widget);

// The ICU locale of the interface: the system's, or "en_US" where Qt only knows "C".
[[nodiscard]] std::string interfaceLocaleId();
[[nodiscard]] const CurrencyFormatter& interfaceFormatter();

[[nodiscard]] QString qs(std::string_view text);

// The font of one line of text in a width: the font itself when the text fits, otherwise the
// largest smaller size that fits, but never below `smallestScale` of the size. A text that does
// not fit even then is cut by the caller.
[[nodiscard]] QFont fittedFont(const QFont& font, const QString& text, int width,
                               double smallestScale = 0.5);

// The text as drawn on one line in a width with the font: whole when it fits, else cut with "…"
// where it is cut, so a figure never loses digits at an edge unseen and reads as another number.
[[nodiscard]] QString fittedText(const QFont& font, const QString& text, int width);

// Gives a button that opens its menu at once room for its menu arrow after the text, so the arrow
// never draws over the last letters.
void reserveMenuArrow(QToolButton& button);

// Draws the symbol image of a symbol name ("chart.line.uptrend.xyaxis") in the largest square of
// the rectangle, tinted.
void drawSymbol(QPainter& painter, const QRectF& rect, std::string_view symbolName,
                const QColor& color);

} // namespace tallyfern::ui
