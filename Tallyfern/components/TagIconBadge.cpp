/*
 * Paints a tag's letters or symbol inside a small rounded square or circle, and wraps that
 * painting in a widget and in a row with the tag's name. A tag is first reduced to a
 * TagIconBadgeLook. tagBadgeStyle then turns prominence and emphasis into abstract paints for
 * fill, content and outline, and paintOf resolves each against the look's colour and the palette.
 * Fill, content and outline are painted in that order.
 */
#include "Tallyfern/components/TagIconBadge.h"

#include "Tallyfern/components/BadgePalette.h"
#include "Tallyfern/components/SymbolIcon.h"
#include "Tallyfern/components/logic/TagBadgeModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace tallyfern::ui {
namespace {

// A clear paint comes back as a brush without a style, which the painting code tests for to skip
// the fill or the outline. The primary label leaves the switch for the final return.
QBrush paintOf(BadgePaint paint, ColorSetting color, const QRectF& rect, const QPalette& palette) {
    const QColor base = badgeColor(color, palette);
    switch (paint) {
    case BadgePaint::clear:
        return Qt::NoBrush;
    case BadgePaint::gradient:
        return oneColorGradient(base, rect);
    case BadgePaint::contrasting:
        return contrastingColor(color, palette);
    case BadgePaint::color:
        return base;
    case BadgePaint::colorSecondary:
        return secondaryTint(base);
    case BadgePaint::primaryLabel:
        break;
    }
    return palette.color(QPalette::WindowText);
}

} // namespace

TagIconBadgeLook tagIconBadgeLook(const Tag& tag, bool prominent) {
    return {tag.name, badgeIcon(tag), tag.color, prominent, isCircleBadge(tag)};
}

void paintTagIconBadge(QPainter& painter, const QRectF& rect, const TagIconBadgeLook& look,
                       bool emphasised, const QPalette& palette, const QFont& font) {
    const TagBadgeContent content = tagBadgeContent(look.name, look.icon);
    // An icon that is still automatic draws nothing, not even the shape. A default-made look is in
    // that state, so a look needs a resolved icon such as the one tagIconBadgeLook takes from
    // badgeIcon.
    if (look.icon.iconCase() == TagIcon::Case::automatic) {
        return;
    }
    const TagBadgeStyle style = tagBadgeStyle(look.prominent, emphasised);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shapeRect = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    if (look.circle) {
        shape.addEllipse(shapeRect);
    } else {
        shape.addRoundedRect(shapeRect, 3, 3);
    }
    const QBrush fill = paintOf(style.fill, look.color, rect, palette);
    if (fill.style() != Qt::NoBrush) {
        painter.fillPath(shape, fill);
    }
    const QColor ink = paintOf(style.content, look.color, rect, palette).color();
    // In a 20 by 16 rect, a scale of 0.5 gives a side of 8, centred in the rect. Letters then get
    // a pixel size of 6, from 6.4 cut down, and never less than 1, since a font's pixel size must
    // be above zero.
    const qreal side = std::min(rect.width(), rect.height()) * content.scale;
    const QRectF inner(rect.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    if (content.kind == TagBadgeContent::Kind::symbol) {
        const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        painter.drawPixmap(inner, symbolPixmap(content.text, inner.size().toSize(), ink, ratio),
                           QRectF());
    } else if (content.kind == TagBadgeContent::Kind::letters) {
        QFont letters = font;
        letters.setWeight(QFont::Medium);
        letters.setPixelSize(std::max(1, static_cast<int>(side * 0.8)));
        painter.setFont(letters);
        painter.setPen(ink);
        // Letters are centred in the whole rect and left unclipped, so a wide pair may reach past
        // the inner square without being cut.
        painter.drawText(rect, Qt::AlignCenter | Qt::TextDontClip,
                         QString::fromStdString(content.text));
    }
    const QBrush outline = paintOf(style.outline, look.color, rect, palette);
    if (outline.style() != Qt::NoBrush) {
        painter.strokePath(shape, QPen(outline, 1));
    }
    painter.restore();
}

TagIconBadge::TagIconBadge(TagIconBadgeLook look, QWidget* parent)
    : QWidget(parent), m_look(std::move(look)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

TagIconBadge::TagIconBadge(const Tag& tag, bool prominent, QWidget* parent)
    : TagIconBadge(tagIconBadgeLook(tag, prominent), parent) {}

void TagIconBadge::setEmphasised(bool emphasised) {
    m_emphasised = emphasised;
    update();
}

QSize TagIconBadge::sizeHint() const {
    const int side = fontMetrics().height();
    return {side, side};
}

void TagIconBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The widget may be given a shape that isn't square; the badge takes the largest centred
    // square.
    const int side = std::min(width(), height());
    const QRectF square((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    paintTagIconBadge(painter, square, m_look, m_emphasised, palette(), font());
}

QWidget* makeTagBadgeWithLabel(const Tag& tag, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(new TagIconBadge(tag, true, row));
    auto* name = new QLabel(QString::fromStdString(tag.name), row);
    // Plain text keeps a tag name that contains markup from being rendered as rich text.
    name->setTextFormat(Qt::PlainText);
    name->setWordWrap(false);
    layout->addWidget(name, 1);
    return row;
}

} // namespace tallyfern::ui
