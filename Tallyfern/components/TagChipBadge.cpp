/*
 * Measures and paints capsule chips, and chooses between a chip and an icon badge for a single
 * tag. The widget adds no drawing of its own: its size and painting go through tagChipSize and
 * paintTagChip, which the inline functions call as well. Those two expect a font already reduced
 * to three quarters, while the inline functions take the surrounding text's font and reduce it
 * themselves. Measuring, painting and widget creation each branch on isLabel and have to keep
 * agreeing on it.
 */
#include "Tallyfern/components/TagChipBadge.h"

#include "Tallyfern/components/BadgePalette.h"
#include "Tallyfern/components/SymbolIcon.h"
#include "Tallyfern/components/TagIconBadge.h"
#include "Tallyfern/components/logic/TagBadgeModel.h"

#include <QPainter>
#include <QPainterPath>

namespace tallyfern::ui {

TagChipBadge::TagChipBadge(std::string name, TagIcon icon, ColorSetting color, QWidget* parent)
    : QWidget(parent), m_name(std::move(name)), m_icon(std::move(icon)), m_color(color) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TagChipBadge::setEmphasised(bool emphasised) {
    m_emphasised = emphasised;
    // A repaint is enough, because the size depends on the name, icon and font but not on
    // emphasis.
    update();
}

QString TagChipBadge::text() const {
    return QString::fromStdString(tagChipText(m_name, m_icon).text);
}

QFont TagChipBadge::chipFont() const {
    QFont scaled = font();
    // Scales the point size, so the widget's font has to be one set in points: 12 pt gives 9 pt.
    scaled.setPointSizeF(font().pointSizeF() * 0.75);
    return scaled;
}

QSize tagChipSize(const std::string& name, const TagIcon& icon, const QFont& chipFont) {
    const QFontMetrics metrics(chipFont);
    const TagChipText chip = tagChipText(name, icon);
    int width = metrics.horizontalAdvance(QString::fromStdString(chip.text));
    // A symbol reserves a square as high as the text plus one space. paintTagChip draws it 2
    // smaller and centres the content, which shares out the spare width.
    if (chip.symbol) {
        width += metrics.height() + metrics.horizontalAdvance(QLatin1Char(' '));
    }
    // The capsule leaves an eighth of the text's height around it.
    const int margin = std::max(2, metrics.height() / 4);
    // With a text height of 16 the margin is 4, so the chip is 20 high and 16 wider than its
    // content, 8 at each end for the round caps. A text height of 6 would give a margin of 1,
    // which is raised to 2.
    return {width + 2 * margin + metrics.height() / 2, metrics.height() + margin};
}

void paintTagChip(QPainter& painter, const QRectF& rect, const std::string& name,
                  const TagIcon& icon, ColorSetting color, bool emphasised,
                  const QPalette& palette, const QFont& chipFont, qreal devicePixelRatio) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a unit of inset keeps the outline, 1 wide and centred on the path, inside rect.
    const QRectF bounds = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath capsule;
    capsule.addRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);
    const QColor label = palette.color(QPalette::WindowText);
    if (emphasised) {
        painter.strokePath(capsule, QPen(label, 1));
    } else {
        // The primary setting bypasses badgeColor and tints from the palette's placeholder colour.
        // An emphasised chip doesn't use the tag's colour at all.
        const QColor chip = color == ColorSetting::primary
                                ? palette.color(QPalette::PlaceholderText)
                                : badgeColor(color, palette);
        painter.fillPath(capsule, quaternaryTint(chip));
    }
    const TagChipText chip = tagChipText(name, icon);
    const QFontMetrics metrics(chipFont);
    const QString text = QString::fromStdString(chip.text);
    int contentWidth = metrics.horizontalAdvance(text);
    const int symbolSide = metrics.height() - 2;
    if (chip.symbol) {
        contentWidth += symbolSide + metrics.horizontalAdvance(QLatin1Char(' '));
    }
    // For a text height of 16, text 30 wide and a space of 4, the content is 30 + 14 + 4 = 48 in a
    // chip 66 wide, so it starts 9 in from the left.
    qreal x = rect.left() + (rect.width() - contentWidth) / 2.0;
    if (chip.symbol) {
        const QRectF target(x, rect.top() + (rect.height() - symbolSide) / 2.0, symbolSide,
                            symbolSide);
        // The empty source rectangle stands for the whole pixmap, scaled into target whatever its
        // pixel density.
        painter.drawPixmap(
            target,
            symbolPixmap(*chip.symbol, QSize(symbolSide, symbolSide), label, devicePixelRatio),
            QRectF());
        x += symbolSide + metrics.horizontalAdvance(QLatin1Char(' '));
    }
    painter.setFont(chipFont);
    painter.setPen(label);
    painter.drawText(QRectF(x, rect.top(), rect.right() - x, rect.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text);
    painter.restore();
}

QSize TagChipBadge::sizeHint() const {
    return tagChipSize(m_name, m_icon, chipFont());
}

void TagChipBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintTagChip(painter, QRectF(rect()), m_name, m_icon, m_color, m_emphasised, palette(),
                 chipFont(), devicePixelRatioF());
}

namespace {

QFont chipFontFor(const QFont& font) {
    QFont chipFont = font;
    chipFont.setPointSizeF(font.pointSizeF() * 0.75);
    return chipFont;
}

} // namespace

// Has to give the same width that paintInlineTagBadge returns for this tag and font, so that space
// set aside beforehand fits the drawing.
int inlineTagBadgeWidth(const Tag& tag, const QFont& font) {
    return tag.kind.isLabel() ? tagChipSize(tag.name, tag.icon, chipFontFor(font)).width()
                              : QFontMetrics(font).height();
}

int paintInlineTagBadge(QPainter& painter, qreal left, qreal centreY, const Tag& tag,
                        bool prominent, bool emphasised, const QPalette& palette,
                        const QFont& font) {
    if (tag.kind.isLabel()) {
        const QFont chipFont = chipFontFor(font);
        const QSize size = tagChipSize(tag.name, tag.icon, chipFont);
        const QRectF rect(left, centreY - size.height() / 2.0, size.width(), size.height());
        // A painter that is not active has no device; the ratio then falls back to 1.
        paintTagChip(painter, rect, tag.name, tag.icon, tag.color, emphasised, palette, chipFont,
                     painter.device() ? painter.device()->devicePixelRatioF() : 1.0);
        return size.width();
    }
    const int side = QFontMetrics(font).height();
    paintTagIconBadge(painter, QRectF(left, centreY - side / 2.0, side, side),
                      tagIconBadgeLook(tag, prominent), emphasised, palette, font);
    return side;
}

// The widget takes its size from its own font, unlike the painting functions, which are handed
// one. Without a parent the caller owns it.
QWidget* makeInlineTagBadge(const Tag& tag, bool prominent, QWidget* parent) {
    if (tag.kind.isLabel()) {
        return new TagChipBadge(tag.name, tag.icon, tag.color, parent);
    }
    return new TagIconBadge(tag, prominent, parent);
}

} // namespace tallyfern::ui
