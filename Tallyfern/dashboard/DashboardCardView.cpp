/*
 * Draws one dashboard widget as a card and lays edit buttons over its corners. setContent,
 * setConfig and setState each replace one stored input and refresh what depends on it.
 * updateControls() turns state and configuration into button visibility, margins and fading, while
 * paintEvent() draws fill and frame from the same values. Button presses, a click on a moving card
 * and the context menu leave as signals, and the owner answers by setting new inputs.
 */
#include "Tallyfern/dashboard/DashboardCardView.h"

#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/ReadableFade.h"
#include "Tallyfern/components/SymbolIcon.h"
#include "Tallyfern/dashboard/DashboardCardHeader.h"
#include "Tallyfern/dashboard/WidgetContentView.h"
#include "Tallyfern/widgets/logic/WidgetDefinition.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace tallyfern::ui {
namespace {

constexpr double kBorderWidth = 1.5;
constexpr double kDogEar = 12;
// Button side and distance from the card edge in pixels. placeControls() positions by them and
// updateControls() derives the room kept free from them, so a change here moves both.
constexpr int kControlSize = 28;
constexpr int kControlInset = 6;

// The card's outline with its top-right corner cut off (geometry in logic/GridGeometry.h).
QPainterPath dogEarPath(const QRectF& rect, double cornerRadius, double fold, double inset) {
    const DogEarShape shape = dogEarShape(rect.width(), rect.height(), cornerRadius, fold, inset);
    // The computed shape is relative to the rectangle's own corner, so its offset is added here.
    const QRectF r(rect.left() + shape.rect.x, rect.top() + shape.rect.y, shape.rect.width,
                   shape.rect.height);
    const double radius = shape.radius;
    const double cut = shape.fold;
    // The outline runs clockwise from the top edge, with a straight cut in place of the top-right
    // corner. Angles in arcTo count counter-clockwise from three o'clock, so each sweep of -90
    // turns clockwise: 0 to -90 rounds the bottom right, 270 to 180 the bottom left and 180 to 90
    // the top left.
    QPainterPath path;
    path.moveTo(r.left() + radius, r.top());
    path.lineTo(r.right() - cut, r.top());
    path.lineTo(r.right(), r.top() + cut);
    path.lineTo(r.right(), r.bottom() - radius);
    path.arcTo(QRectF(r.right() - 2 * radius, r.bottom() - 2 * radius, 2 * radius, 2 * radius), 0,
               -90);
    path.lineTo(r.left() + radius, r.bottom());
    path.arcTo(QRectF(r.left(), r.bottom() - 2 * radius, 2 * radius, 2 * radius), 270, -90);
    path.lineTo(r.left(), r.top() + radius);
    path.arcTo(QRectF(r.left(), r.top(), 2 * radius, 2 * radius), 180, -90);
    path.closeSubpath();
    return path;
}

// The result is null when the registry has no definition for the type, and updateHeader() handles
// that case.
const WidgetDefinition* kindOf(const DashboardWidget& widget) {
    return WidgetRegistry::definition(widget.type);
}

} // namespace

DashboardCardView::DashboardCardView(const DashboardWidget& widget, WidgetSize size,
                                     const WidgetScopeData& scope,
                                     const WidgetHostServices& services, QWidget* parent)
    : QFrame(parent), m_widget(widget), m_size(size), m_scope(scope) {
    setObjectName(QStringLiteral("dashboardCard"));
    setAttribute(Qt::WA_Hover);
    auto* layout = new QVBoxLayout(this);
    // Title and symbol are placeholders until updateHeader() runs at the end of the constructor.
    m_header = new DashboardCardHeader(QString(), "square.dashed", nullptr, this);
    layout->addWidget(m_header);

    // The body takes the room the header and the edit controls leave. A kind whose content can
    // grow past the card (the split calculator's rows) scrolls it in its own view, which the
    // widget board shows without a card as well; a scroll area here too would nest two.
    m_content = new WidgetContentView(widget, size, scope, services, this);
    layout->addWidget(m_content, 1);

    m_move = makeControl("cardMoveButton", QStringLiteral("Move"));
    m_edit = makeControl("cardEditButton", QStringLiteral("Edit Widget"));
    m_pin = makeControl("cardPinButton", QStringLiteral("Pin to Sidebar"));
    connect(m_move, &QToolButton::clicked, this, &DashboardCardView::moveRequested);
    connect(m_edit, &QToolButton::clicked, this, &DashboardCardView::editRequested);
    connect(m_pin, &QToolButton::clicked, this, &DashboardCardView::pinRequested);

    // Faded cards keep their text readable: their captions would fall below the contrast text
    // needs if they faded with the card.
    m_opacity = new ReadableFade(this);
    // The effect stays off until updateControls() finds an opacity below 1. Installing it hands
    // its ownership to the card.
    m_opacity->setEnabled(false);
    setGraphicsEffect(m_opacity);
    // These calls come last because updateControls(), which applyPadding() also runs, uses the
    // header, the content, the three buttons and the fade.
    applyPadding();
    updateHeader();
    updateControls();
}

// The button is a child of the card but in no layout. placeControls() positions it by hand, and it
// stays hidden until updateControls() shows it.
QToolButton* DashboardCardView::makeControl(const char* objectName, const QString& tip) {
    auto* button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setAutoRaise(true);
    button->setFixedSize(kControlSize, kControlSize);
    button->setIconSize(QSize(14, 14));
    // A radius of 14 is half the button's side of 28, which makes it round.
    button->setStyleSheet(QStringLiteral(
        "QToolButton { border-radius: 14px; border: 1px solid rgba(128,128,128,90);"
        " background: palette(window); }"));
    button->hide();
    return button;
}

// The new values are stored before updateHeader(), which reads them. Nothing is compared here, so
// each call passes the content on and repaints.
void DashboardCardView::setContent(const DashboardWidget& widget, WidgetSize size,
                                   const WidgetScopeData& scope) {
    m_widget = widget;
    m_size = size;
    m_scope = scope;
    m_content->setContent(widget, size, scope);
    updateHeader();
    update();
}

void DashboardCardView::setServices(const WidgetHostServices& services) {
    m_content->setServices(services);
}

// An equal configuration costs nothing, so the grid can hand it over on every state update.
void DashboardCardView::setConfig(const DashboardLayoutConfig& config) {
    if (config == m_config) {
        return;
    }
    m_config = config;
    applyPadding();
    update();
}

void DashboardCardView::setState(const CardState& state) {
    if (state == m_state) {
        return;
    }
    m_state = state;
    updateControls();
    update();
}

QString DashboardCardView::headerTitle() const {
    return m_header->title();
}

// Sets even margins first; updateControls() then replaces them where the bottom needs more room
// for buttons. The check on m_move covers a call before the buttons exist.
void DashboardCardView::applyPadding() {
    const int padding = static_cast<int>(m_config.cardPadding);
    layout()->setContentsMargins(padding, padding, padding, padding);
    layout()->setSpacing(static_cast<int>(m_config.cardHeaderSpacing));
    if (m_move) {
        updateControls(); // the edit controls' room
    }
}

void DashboardCardView::updateHeader() {
    const WidgetDefinition* kind = kindOf(m_widget);
    // A widget of unknown type still gets a header, with its raw type text as the title.
    const WidgetHeader header = kind ? kind->header(m_widget, m_scope)
                                     : WidgetHeader{m_widget.type, "square.dashed"};
    // A kind that lays out its own card has the header hidden, yet the title is still set so that
    // headerTitle() works for it.
    m_header->setVisible(!(kind && kind->ownsCardLayout));
    m_header->setTitle(QString::fromStdString(header.title), header.iconName);
}

void DashboardCardView::updateControls() {
    const bool editing = m_state.isEditing;
    // True only in edit mode with no widget moving. During a move the buttons disappear from all
    // cards.
    const bool quiet = editing && !m_state.otherMoving && !m_state.isMoving;
    m_move->setVisible(quiet);
    m_edit->setVisible(quiet);
    m_pin->setVisible(quiet && m_state.canPin);
    // The title and the content keep clear of the controls laid over the card's corners.
    const int padding = static_cast<int>(m_config.cardPadding);
    // This is 6 + 28 + 4 = 38. With a padding of 12 the header keeps another 26 free at its end
    // and the bottom margin becomes 32, the button plus its gap of 4. With a padding of 40 nothing
    // is added.
    const int controlRoom = kControlInset + kControlSize + 4;
    m_header->setTrailingRoom(quiet ? std::max(0, controlRoom - padding) : 0);
    // The content gets the same room because a kind with its own card layout has no visible header
    // above it.
    m_content->setHeaderTrailingRoom(quiet ? std::max(0, controlRoom - padding) : 0);
    layout()->setContentsMargins(padding, padding, padding,
                                 quiet ? std::max(padding, controlRoom - kControlInset) : padding);
    const QColor ink = palette().color(QPalette::WindowText);
    m_move->setIcon(symbolIcon("arrow.up.and.down.and.arrow.left.and.right", ink));
    m_edit->setIcon(symbolIcon("pencil", ink));
    m_pin->setIcon(symbolIcon(m_state.isPinned ? "pin.fill" : "pin", ink));
    m_pin->setToolTip(m_state.isPinned ? QStringLiteral("Unpin from Sidebar")
                                       : QStringLiteral("Pin to Sidebar"));
    // While editing, the widget itself takes no clicks; only the controls do.
    m_content->setAttribute(Qt::WA_TransparentForMouseEvents, editing);
    // The factors multiply: a card for a missing historical item has 0.75, in edit mode 0.525, and
    // 0.21 while another widget moves.
    double opacity = m_state.style == DashboardCardStyle::missingHistoricalItem ? 0.75 : 1.0;
    if (editing) {
        opacity *= 0.7;
    }
    if (m_state.otherMoving) {
        opacity *= 0.4;
    }
    m_opacity->setOpacity(opacity);
    m_opacity->setBackgrounds(palette().color(QPalette::Base), palette().color(QPalette::Window));
    // A fully opaque card is painted directly, without going through the effect.
    m_opacity->setEnabled(opacity < 1.0);
    placeControls();
}

// On a card of 200 by 150, right is 166 and bottom is 116: "Move" goes to the top right at (166,
// 6), "Edit" to the bottom right and "Pin" to the bottom left. Raising them keeps them above the
// header and the content.
void DashboardCardView::placeControls() {
    const int right = width() - kControlInset - kControlSize;
    const int bottom = height() - kControlInset - kControlSize;
    m_move->move(right, kControlInset);
    m_edit->move(right, bottom);
    m_pin->move(kControlInset, bottom);
    m_move->raise();
    m_edit->raise();
    m_pin->raise();
}

void DashboardCardView::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    placeControls();
}

void DashboardCardView::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    // Icons, title colour and fade backgrounds hold colours taken from the palette earlier, so
    // they have to be built again.
    if (event->type() == QEvent::PaletteChange) {
        updateHeader();
        updateControls();
    }
}

// The card being moved turns a press into a signal and uses it up. In other states the base class
// lets the press travel on to the parent.
void DashboardCardView::mousePressEvent(QMouseEvent* event) {
    if (m_state.isMoving) {
        emit cardClicked();
        return;
    }
    QFrame::mousePressEvent(event);
}

void DashboardCardView::contextMenuEvent(QContextMenuEvent* event) {
    emit contextMenuRequested(event->globalPos());
}

void DashboardCardView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect());
    const double radius = std::max(0.0, m_config.cardCornerRadius);
    const QColor background = palette().color(QPalette::Base);
    const std::optional<QColor> accent =
        m_widget.accentColor ? std::optional(qColorOf(*m_widget.accentColor)) : std::nullopt;
    // Takes the colour by value, so the caller's colour keeps its own alpha.
    const auto tinted = [](QColor color, double alpha) {
        color.setAlphaF(static_cast<float>(alpha));
        return color;
    };
    if (m_state.style == DashboardCardStyle::dashed) {
        const QPainterPath shape = dogEarPath(bounds, radius, kDogEar, 0);
        painter.setClipPath(shape);
        painter.fillPath(shape, accent ? tinted(*accent, 0.12) : quinaryFill(*this));
        QPen pen(accent ? tinted(*accent, 0.5) : quaternaryColor(*this), kBorderWidth);
        // Dash lengths count in pen widths, so dividing by the width gives dashes of 5 pixels and
        // gaps of 3.
        pen.setDashPattern({5 / kBorderWidth, 3 / kBorderWidth});
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        // The outline is inset by half the pen width, 0.75, because the clip would cut off the
        // outer half of a line drawn on the edge.
        painter.strokePath(dogEarPath(bounds, radius, kDogEar, kBorderWidth / 2), pen);
        // The fold is at most half the shorter side: 12 on a card of 200 by 150, but 10 on one
        // only 20 high. The triangle below covers the inner half of the corner square, next to the
        // cut.
        const double fold = std::min(std::min(bounds.width(), bounds.height()) * 0.5, kDogEar);
        QPainterPath flap;
        flap.moveTo(bounds.right() - fold, bounds.top());
        flap.lineTo(bounds.right(), bounds.top() + fold);
        flap.lineTo(bounds.right() - fold, bounds.top() + fold);
        flap.closeSubpath();
        painter.fillPath(flap, accent ? tinted(*accent, 0.35) : quaternaryColor(*this));
    } else {
        QPainterPath shape;
        shape.addRoundedRect(bounds, radius, radius);
        painter.setClipPath(shape);
        painter.fillPath(shape, background);
        QPainterPath edge;
        const double half = kBorderWidth / 2;
        // Moving the edge in by half a pen width also takes that much off the radius, which keeps
        // the curves parallel; the limit at 0 serves small radii.
        edge.addRoundedRect(bounds.adjusted(half, half, -half, -half), std::max(0.0, radius - half),
                            std::max(0.0, radius - half));
        // A style that is neither dashed nor normal gets the fill but no edge.
        if (accent && m_state.style == DashboardCardStyle::normal) {
            painter.strokePath(edge, QPen(tinted(*accent, 0.6), kBorderWidth));
        } else if (m_state.style == DashboardCardStyle::normal) {
            // A hairline keeps the card apart from the page on light backgrounds.
            painter.strokePath(edge, QPen(tinted(palette().color(QPalette::Mid), 0.35), 1));
        }
    }
    if (m_state.isEditing) {
        // The edit frame is a full rounded rectangle, so the clip of the card's shape has to go
        // first or a dashed card would lose its cut corner from the frame.
        painter.setClipping(false);
        QPainterPath frame;
        if (m_state.isMoving) {
            const QColor highlight = palette().color(QPalette::Highlight);
            // The inset of 1.25 is half the 2.5 wide pen, which keeps the whole line inside the
            // card.
            frame.addRoundedRect(bounds.adjusted(1.25, 1.25, -1.25, -1.25), radius, radius);
            painter.fillPath(frame, tinted(highlight, 0.05));
            painter.strokePath(frame, QPen(highlight, 2.5));
        } else {
            frame.addRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
            painter.strokePath(frame, QPen(palette().color(QPalette::Mid), 1));
        }
    }
}

} // namespace tallyfern::ui
