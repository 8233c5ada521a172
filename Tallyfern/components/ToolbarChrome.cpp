/*
 * Paints and styles the pieces of a page header and its value columns. The two widgets draw their
 * own shapes from the palette, while the free functions restyle buttons and labels that the caller
 * owns. Grouped and single buttons share the size constants below, so both kinds line up in one
 * header. Colours for table amounts follow a selection rule kept outside the widgets.
 */
#include "Tallyfern/components/ToolbarChrome.h"

#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/logic/ToolbarChrome.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace tallyfern::ui {
namespace {

// With kGroupPadding above and below, a group of these buttons is 32 + 2 * 2 = 36 pixels high, the
// side styleToolbarButton() gives a single button.
constexpr int kButtonSide = 32;
constexpr int kGroupPadding = 2;

} // namespace

HeaderBackground::HeaderBackground(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("headerBackground"));
    setAttribute(Qt::WA_StyledBackground, false);
}

QColor HeaderBackground::fill(const QPalette& palette, bool windowActive) {
    const QPalette::ColorGroup group = windowActive ? QPalette::Active : QPalette::Inactive;
    QColor color = palette.color(group, QPalette::Window);
    // The active band is a shade deeper than the page; the inactive one fades towards the base.
    color = windowActive ? color.darker(104) : palette.color(group, QPalette::Base);
    // The opacity is set last because the inactive case replaces the whole colour, which would
    // discard an alpha set earlier.
    color.setAlphaF(windowActive ? 0.94f : 0.85f);
    return color;
}

void HeaderBackground::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool active = window() && window()->isActiveWindow();
    painter.fillRect(rect(), fill(palette(), active));
    QColor hairline = palette().color(QPalette::WindowText);
    hairline.setAlphaF(active ? 0.12f : 0.06f);
    painter.fillRect(QRect(0, height() - 1, width(), 1), hairline);
}

void HeaderBackground::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange) {
        // paintEvent() asks for the window's active state only while painting, so a change of
        // activation has to request a repaint or the band could keep its former tint.
        update();
    }
    QWidget::changeEvent(event);
}

ToolbarButtonGroup::ToolbarButtonGroup(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("toolbarButtonGroup"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(kGroupPadding, kGroupPadding, kGroupPadding, kGroupPadding);
    layout->setSpacing(0);
    layout->setAlignment(Qt::AlignVCenter);
}

void ToolbarButtonGroup::addButton(QToolButton* button) {
    button->setParent(this);
    button->setAutoRaise(true);
    button->setFixedSize(kButtonSide, kButtonSide);
    button->setIconSize(QSize(16, 16));
    // A hovered, pressed or checked button is a round fill inside the group's shape; the
    // platform's square panel would stand out of the rounded ends.
    const QColor fill = quaternaryColor(*this);
    // A radius of half the side (16 of 32) makes the fill a circle. The colour goes into the style
    // sheet as fixed numbers, read from the group's palette when the button is added. Each arg()
    // fills the lowest marker left, so the calls must stay in the order radius, red, green, blue,
    // alpha.
    button->setStyleSheet(
        QStringLiteral("QToolButton { border: none; border-radius: %1px; background: transparent; }"
                       "QToolButton:hover, QToolButton:pressed, QToolButton:checked"
                       " { background: rgba(%2, %3, %4, %5); }"
                       "QToolButton::menu-indicator { image: none; }")
            .arg(kButtonSide / 2)
            .arg(fill.red())
            .arg(fill.green())
            .arg(fill.blue())
            .arg(fill.alpha()));
    layout()->addWidget(button);
}

void ToolbarButtonGroup::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The one-pixel edge is centred on the outline, so the half-pixel inset keeps it inside the
    // widget. At 36 pixels high the shape is 35 high with a radius of 17.5.
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = shape.height() / 2;
    painter.setBrush(palette().color(QPalette::Button));
    QColor edge = palette().color(QPalette::WindowText);
    edge.setAlphaF(0.15f);
    painter.setPen(QPen(edge, 1));
    painter.drawRoundedRect(shape, radius, radius);
}

void styleToolbarButton(QToolButton& button) {
    button.setFixedSize(kButtonSide + 2 * kGroupPadding, kButtonSide + 2 * kGroupPadding);
    button.setIconSize(QSize(16, 16));
    const int radius = (kButtonSide + 2 * kGroupPadding) / 2;
    button.setStyleSheet(
        QStringLiteral("QToolButton { border: 1px solid rgba(0, 0, 0, 38); border-radius: %1px;"
                       " background: palette(button); }"
                       "QToolButton:pressed { background: palette(midlight); }"
                       "QToolButton::menu-indicator { image: none; }")
            .arg(radius));
}

void styleValueColumnLabel(QLabel& label) {
    label.setTextFormat(Qt::PlainText);
    // The text is converted once, here, so the label must have its text before this call and a
    // later setText() is shown unconverted. Call it once per label: the font shrinks from its
    // current size, 12 to 9 points, and a second call would shrink it again.
    label.setText(qs(valueColumnLabelText(label.text().toStdString())));
    QFont caption = label.font();
    caption.setPointSizeF(caption.pointSizeF() * 0.75);
    label.setFont(caption);
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, secondaryTextColor(label));
    label.setPalette(palette);
}

QColor valueIncomeOrExpenseColor(const QColor& own, bool inSelectedFocusedRow, bool selected,
                                 const QPalette& palette) {
    // The qualified name reaches the rule in the outer namespace; unqualified, it would find this
    // function, which hides that one.
    return tallyfern::valueIncomeOrExpenseColor(inSelectedFocusedRow, selected) ==
                   ValueTextColor::own
               ? own
               : palette.color(QPalette::HighlightedText);
}

} // namespace tallyfern::ui
