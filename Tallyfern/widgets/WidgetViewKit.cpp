/*
 * Supplies the text, popover and page-switching parts that widget views share. Font sizes start
 * from the application's font and a style's scale; a line too wide for its room shrinks first and
 * elides last. FitText stores only its texts, colour and flags, and works out font, wording and
 * colour again from the current width and palette whenever it paints. A popover is filled row by
 * row and then presented, since presenting measures what was added. KindViewBase keeps content,
 * placeholder and progress indicator as pages of one stacked layout and raises one of them.
 */
#include "Tallyfern/widgets/WidgetViewKit.h"

#include "Platform/Clock.h"
#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/Divider.h"
#include "Tallyfern/document/DocumentContext.h"
#include "Tallyfern/widgets/NoDataView.h"
#include "Tallyfern/widgets/WidgetActionButton.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QStackedLayout>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace tallyfern::ui {

QString qtext(const std::string& text) {
    return QString::fromStdString(text);
}

// The size comes from the application's font rather than the widget's own, so styling a widget
// twice does not compound the scale. With a 10 pt application font a figure is 16 pt and caption2
// 8 pt. An application font set in pixels reports no positive point size, hence the fallback of
// 10. Figures and headlines are semibold whatever the caller passes.
QFont widgetFont(const QWidget& widget, TextStyle style, bool semibold) {
    QFont font = widget.font();
    const double base =
        QApplication::font().pointSizeF() > 0 ? QApplication::font().pointSizeF() : 10.0;
    double scale = 1.0;
    switch (style) {
    case TextStyle::figure:
        scale = 1.6;
        semibold = true;
        break;
    case TextStyle::headline:
        scale = 1.05;
        semibold = true;
        break;
    case TextStyle::body:
        scale = 1.0;
        break;
    case TextStyle::callout:
        scale = 0.95;
        break;
    case TextStyle::caption:
        scale = 0.88;
        break;
    case TextStyle::caption2:
        scale = 0.8;
        break;
    }
    font.setPointSizeF(base * scale);
    font.setWeight(semibold ? QFont::DemiBold : QFont::Normal);
    return font;
}

QFont smallFont(const QWidget& widget) {
    return widgetFont(widget, TextStyle::caption2);
}

// The floor is passed on as a fraction of the font's own size. With an 8 pt small font, a 16 pt
// figure may shrink to 0.5, and a 10.5 pt headline to about 0.76. A font more than twice the small
// one stops at half its size, still above the small font.
QFont fittedCardFont(const QWidget& widget, const QFont& font, const QString& text, int width) {
    const double size = font.pointSizeF();
    const double smallest = smallFont(widget).pointSizeF();
    // Half the size at most, as a figure may; a caption already at the small font only elides.
    const double scale = size > 0 ? std::clamp(smallest / size, 0.5, 1.0) : 0.5;
    return fittedFont(font, text, width, scale);
}

namespace {

// A label on one line that draws its text elided in the room it has, so that a card narrower
// than the text shows "Remaining Exp…" rather than a text cut mid-glyph on both sides.
class ElidingLabel final : public QLabel {
public:
    using QLabel::QLabel;

    // QLabel asks for the whole width of an unwrapped text, which would keep a layout from ever
    // squeezing the label enough to elide. One ellipsis is enough here; a text narrower than that
    // keeps its own width.
    [[nodiscard]] QSize minimumSizeHint() const override {
        const QSize whole = QLabel::minimumSizeHint();
        if (!elides()) {
            return whole;
        }
        const int ellipsis = fontMetrics().horizontalAdvance(QChar(0x2026)) + 2 * margin();
        return {std::min(whole.width(), ellipsis), whole.height()};
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
        const QString shown =
            elides() ? fontMetrics().elidedText(text(), Qt::ElideRight, room.width()) : text();
        // Text that fits is left to QLabel's own drawing. Only the painted string is shortened, so
        // text() still returns the whole one.
        if (shown == text()) {
            QLabel::paintEvent(event);
            return;
        }
        QPainter painter(this);
        style()->drawItemText(&painter, room, static_cast<int>(alignment()), palette(), isEnabled(),
                              shown, foregroundRole());
    }

private:
    // Eliding works on a single line, so wrapping labels and texts with line breaks keep QLabel's
    // sizing and drawing.
    [[nodiscard]] bool elides() const { return !wordWrap() && !text().contains(QLatin1Char('\n')); }
};

} // namespace

QLabel* styledLabel(const QString& text, TextStyle style, const QColor& color, QWidget* parent,
                    bool semibold) {
    auto* label = new ElidingLabel(text, parent);
    // Names typed by a user may contain markup characters; as plain text they are shown literally
    // instead of being interpreted.
    label->setTextFormat(Qt::PlainText);
    label->setFont(widgetFont(*label, style, semibold));
    if (color.isValid()) {
        QPalette palette = label->palette();
        // The colour is adjusted once, against the palette the label has now; FitText by contrast
        // adjusts its colour at each paint.
        palette.setColor(QPalette::WindowText, readableTextColor(color, palette));
        label->setPalette(palette);
    }
    return label;
}

FitText::FitText(TextStyle style, QWidget* parent) : QWidget(parent) {
    setFont(widgetFont(*this, style));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void FitText::setText(const QString& text, const QString& shorter) {
    if (text == m_text && shorter == m_shorter)
        return;
    m_text = text;
    m_shorter = shorter;
    setAccessibleName(text);
    // Both size hints depend on the texts, so the layout has to ask again; the early return above
    // spares that pass when a refresh brings the same figure.
    updateGeometry();
    update();
}

namespace {

bool fitsAtSmallest(const QWidget& widget, const QFont& font, const QString& text, int width) {
    const QFont fitted = fittedCardFont(widget, font, text, width);
    return QFontMetrics(fitted).horizontalAdvance(text) <= width;
}

} // namespace

// The shorter form is returned without checking that it fits, so shownText() may still elide it.
// The result refers to a member and is valid until the next setText().
const QString& FitText::chosenText(int width) const {
    if (m_shorter.isEmpty() || fitsAtSmallest(*this, font(), m_text, width)) {
        return m_text;
    }
    return m_shorter;
}

QString FitText::shownText() const {
    return QFontMetrics(shownFont()).elidedText(chosenText(width()), Qt::ElideRight, width());
}

// Takes the width as an argument, so a caller can try a layout before resizing anything.
bool FitText::fitsWidth(int width) const {
    return fitsAtSmallest(*this, font(), chosenText(width), width);
}

void FitText::setColor(std::optional<QColor> color) {
    if (color == m_color)
        return;
    m_color = color;
    update();
}

namespace {
constexpr const char* kProminentBackground = "tallyfernProminentBackground";
} // namespace

// The mark is a dynamic property that figures look up when they paint. Setting it repaints nothing
// by itself, so the figures at any depth below are asked to.
void setOnProminentBackground(QWidget& widget, bool prominent) {
    widget.setProperty(kProminentBackground, prominent);
    for (FitText* text : widget.findChildren<FitText*>()) {
        text->update();
    }
}

bool isOnProminentBackground(const QWidget& widget) {
    for (const QWidget* at = &widget; at; at = at->parentWidget()) {
        const QVariant prominent = at->property(kProminentBackground);
        // The nearest widget that carries the mark decides, even when it says false, so an inner
        // widget can override what its ancestors say.
        if (prominent.isValid()) {
            return prominent.toBool();
        }
    }
    return false;
}

QColor FitText::shownColor() const {
    const QColor rowText = palette().color(QPalette::WindowText);
    const bool prominent = m_plainWhenProminent && isOnProminentBackground(*this);
    if (prominent || !m_color) {
        return rowText;
    }
    return readableTextColor(*m_color, palette());
}

void FitText::setAlignment(Qt::Alignment alignment) {
    m_alignment = alignment;
    update();
}

QSize FitText::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(m_text) + 2, metrics.height()};
}

// Half the width is enough because the font may shrink to half: a text 120 pixels wide asks for
// 62. The height stays that of the unshrunk font, so a row does not change height as its figure
// shrinks.
QSize FitText::minimumSizeHint() const {
    const QFontMetrics metrics(font());
    const QString& least = m_shorter.isEmpty() ? m_text : m_shorter;
    return {metrics.horizontalAdvance(least) / 2 + 2, metrics.height()};
}

QFont FitText::shownFont() const {
    return fittedCardFont(*this, font(), chosenText(width()), width());
}

void FitText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(shownFont());
    painter.setPen(shownColor());
    painter.drawText(rect(), static_cast<int>(m_alignment | Qt::TextSingleLine), shownText());
}

Dot::Dot(const QColor& color, int diameter, QWidget* parent) : QWidget(parent), m_color(color) {
    setFixedSize(diameter, diameter);
}

void Dot::setColor(const QColor& color) {
    m_color = color;
    update();
}

void Dot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    // The half-pixel inset keeps the smoothed edge inside the widget, where it would otherwise be
    // clipped flat.
    painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

// The popover deletes itself when it closes, so it must be created with new, and pointers to it or
// its labels must not be kept past that. The anchor is its parent and so outlives it.
WidgetPopover::WidgetPopover(QWidget* anchor, int width)
    : QFrame(anchor, Qt::Popup), m_anchor(anchor), m_body(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("widgetPopover"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::StyledPanel);
    setFixedWidth(width);
    m_body->setContentsMargins(12, 12, 12, 12);
    m_body->setSpacing(10);
}

void WidgetPopover::addDivider() {
    m_body->addWidget(horizontalDivider(this));
}

QLabel* WidgetPopover::addRow(QGridLayout* grid, const QString& label, const QString& value,
                              const QColor& labelColor, bool emphasised) {
    // An empty grid already counts one row, so the first pair lands in row 1 and later ones follow
    // below.
    const int row = grid->rowCount();
    grid->addWidget(styledLabel(label, TextStyle::caption, labelColor, this, emphasised), row, 0);
    QLabel* amount = styledLabel(value, TextStyle::caption, QColor(), this, emphasised);
    amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(amount, row, 1);
    return amount;
}

void WidgetPopover::addBandLegend(const std::vector<BandLegendRow>& rows) {
    auto* legend = new QVBoxLayout;
    legend->setSpacing(2);
    for (const auto& row : rows) {
        auto* line = new QHBoxLayout;
        line->setSpacing(6);
        line->addWidget(new Dot(systemQColor(row.color), 8, this));
        line->addWidget(
            styledLabel(qtext(row.range), TextStyle::caption, secondaryTextColor(*this), this));
        line->addStretch(1);
        line->addWidget(
            styledLabel(qtext(row.band), TextStyle::caption, tertiaryTextColor(*this), this));
        legend->addLayout(line);
    }
    m_body->addLayout(legend);
}

// Call this last, once the body is filled: size and position are both taken from the content at
// this moment.
void WidgetPopover::present() {
    adjustSize();
    // adjustSize() measures wrapped text at the width it would like; the popover's width is fixed,
    // so its height is taken at that width, or a long description is cut at the bottom.
    if (m_body->hasHeightForWidth())
        resize(width(), std::max(height(), m_body->totalHeightForWidth(width())));
    // Centred under the anchor: a popover 240 wide under an anchor 100 wide starts 70 pixels to
    // its left.
    QPoint at =
        m_anchor->mapToGlobal(QPoint((m_anchor->width() - width()) / 2, m_anchor->height()));
    if (const QScreen* screen = m_anchor->screen()) {
        const QRect area = screen->availableGeometry();
        // The inner max keeps the clamp's upper bound from falling below its lower one on a screen
        // narrower than the popover; the left edge then wins.
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - width())));
        // Without room below, the popover opens above the anchor, but no higher than the top of
        // the available area.
        if (at.y() + height() > area.bottom())
            at.setY(std::max(area.top(), m_anchor->mapToGlobal(QPoint(0, 0)).y() - height()));
    }
    move(at);
    show();
}

// No page exists yet although showing() already says placeholder; a derived view has to call one
// of the show functions to fill the stack.
KindViewBase::KindViewBase(WidgetSize size, WidgetHostServices services, QWidget* parent)
    : WidgetKindView(parent), m_size(size), m_services(std::move(services)),
      m_stack(new QStackedLayout(this)) {
    m_stack->setContentsMargins(0, 0, 0, 0);
}

void KindViewBase::setServices(const WidgetHostServices& services) {
    const bool offersNewItem = static_cast<bool>(services.newItem);
    const bool offeredNewItem = static_cast<bool>(m_services.newItem);
    m_services = services;
    // A placeholder's button asks the host for a new item: it is made again with the new ask.
    if (offersNewItem != offeredNewItem && m_showing == Showing::placeholder && m_spec &&
        m_spec->offersButton) {
        // Copied first because resetting m_spec would destroy the object showPlaceholder() is
        // given. The reset is what makes it build a new view for an equal spec, with the services
        // stored above.
        const PlaceholderSpec spec = *m_spec;
        m_spec.reset();
        showPlaceholder(spec);
    }
}

// Adds the page without changing what showing() reports; showContent() does that.
void KindViewBase::setContent(QWidget* content) {
    m_content = content;
    m_stack->addWidget(content);
}

void KindViewBase::showContent() {
    m_showing = Showing::content;
    m_spec.reset();
    if (m_content)
        m_stack->setCurrentWidget(m_content);
}

void KindViewBase::showPlaceholder(const PlaceholderSpec& spec) {
    m_showing = Showing::placeholder;
    // Repeating the same placeholder on a refresh keeps its view. After content or loading m_spec
    // is empty, so even an equal spec builds a new one.
    if (m_spec != spec || !m_placeholderView) {
        if (m_placeholderView) {
            m_stack->removeWidget(m_placeholderView);
            // Deletion waits for the event loop, as this call may come from a click on the very
            // button being replaced.
            m_placeholderView->deleteLater();
        }
        if (spec.offersButton) {
            m_placeholderView = new WidgetActionButton(spec.icon, spec.hint, spec.newItemType,
                                                       m_services.newItem, this);
        } else {
            m_placeholderView = new NoDataView(spec.icon, spec.hint, this);
        }
        m_stack->addWidget(m_placeholderView);
        m_spec = spec;
    }
    m_stack->setCurrentWidget(m_placeholderView);
}

void KindViewBase::showLoading() {
    m_showing = Showing::loading;
    m_spec.reset();
    if (!m_loading) {
        m_loading = new QWidget(this);
        auto* layout = new QVBoxLayout(m_loading);
        auto* bar = new QProgressBar(m_loading);
        // An empty range turns the bar into a busy indicator without a percentage.
        bar->setRange(0, 0);
        bar->setTextVisible(false);
        bar->setMaximumWidth(80);
        layout->addStretch(1);
        layout->addWidget(bar, 0, Qt::AlignCenter);
        layout->addStretch(1);
        m_stack->addWidget(m_loading);
    }
    m_stack->setCurrentWidget(m_loading);
}

// With a window the day follows its clock at each call, not the day the scope was built for.
Day KindViewBase::today(const WidgetScopeData& scope) const {
    if (m_services.context)
        return Day::today(m_services.context->clock());
    // Hosts without a window (tests, previews) describe today.
    return scope.day;
}

const CurrencyFormatter& KindViewBase::formatter() {
    return interfaceFormatter();
}

std::string KindViewBase::localeId() {
    return interfaceLocaleId();
}

} // namespace tallyfern::ui
