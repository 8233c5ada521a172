/*
 * Draws a symbol and a text on a rounded tint, at a size that follows from the text. sizeHint()
 * and paintEvent() both measure with textFont() and share the spacing constants, so a change to
 * the layout in one must be made in the other. The foreground given is a wish: painting adapts it
 * to the tint first, then uses the result for symbol and text alike.
 */
#include "Tallyfern/components/BadgeIconWithText.h"

#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/SymbolIcon.h"

#include <QPainter>
#include <QPainterPath>

namespace tallyfern::ui {
namespace {

constexpr int kSpacing = 3;
constexpr int kSideMargin = 5;
constexpr int kMinimumHeight = 16;

} // namespace

BadgeIconWithText::BadgeIconWithText(std::string symbol, QString text, QColor background,
                                     QColor foreground, qreal cornerRadius, qreal fontSize,
                                     QWidget* parent)
    : QWidget(parent), m_symbol(std::move(symbol)), m_text(std::move(text)),
      m_background(background), m_foreground(foreground), m_cornerRadius(cornerRadius),
      m_fontSize(fontSize) {
    // Fixed both ways, so a layout keeps the badge at its size hint instead of stretching the
    // tint.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QFont BadgeIconWithText::textFont() const {
    QFont font = this->font();
    font.setPointSizeF(m_fontSize);
    font.setWeight(QFont::Medium);
    return font;
}

// With a text 40 wide and a font height of 14, the width is 10 + 14 + 3 + 40 = 67 and the height
// the minimum, 16.
QSize BadgeIconWithText::sizeHint() const {
    const QFontMetrics metrics(textFont());
    const int symbol = metrics.height();
    return {kSideMargin * 2 + symbol + kSpacing + metrics.horizontalAdvance(m_text),
            std::max(kMinimumHeight, metrics.height())};
}

void BadgeIconWithText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath background;
    background.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
    painter.fillPath(background, m_background);
    const QFont font = textFont();
    const QFontMetrics metrics(font);
    // The tint lightens (or darkens) what lies under it, so the colour is made to read on the
    // tint as it shows, not on the window.
    const QColor foreground = readableTextColorOn(m_foreground, m_background,
                                                  palette().color(QPalette::WindowText), *this);
    // Two pixels less than sizeHint() reserves, so the symbol keeps clear of the edges and the
    // text has a little slack.
    const int symbol = metrics.height() - 2;
    const QRectF symbolRect(kSideMargin, (height() - symbol) / 2.0, symbol, symbol);
    // The device pixel ratio keeps the symbol sharp on scaled screens; the null source rectangle
    // means the whole pixmap.
    painter.drawPixmap(
        symbolRect, symbolPixmap(m_symbol, QSize(symbol, symbol), foreground, devicePixelRatioF()),
        QRectF());
    painter.setFont(font);
    painter.setPen(foreground);
    painter.drawText(QRectF(symbolRect.right() + kSpacing, 0, width(), height()),
                     Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

} // namespace tallyfern::ui
