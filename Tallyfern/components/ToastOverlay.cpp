/*
 * Shows the toast model's current message over a host widget and takes it away again. The overlay
 * registers a listener with the model; on a notification refresh() re-reads message and icon,
 * fills the labels, shows the capsule and has place() position it. The host's resize events,
 * caught by an event filter, lead to place() as well. The model is held by reference and must
 * outlive the overlay, whose destructor unregisters the listener that captures it.
 */
#include "Tallyfern/components/ToastOverlay.h"

#include "Tallyfern/components/ShellPalette.h"
#include "Tallyfern/components/logic/Toast.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace tallyfern::ui {
namespace {

// The capsule's own look: a rounded, slightly translucent card.
class Capsule final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = palette().color(QPalette::Window);
        fill.setAlpha(240);
        painter.setPen(QPen(palette().color(QPalette::Mid), 0.5));
        painter.setBrush(fill);
        // Half a pixel is taken off each side so that the antialiased outline is not cut at the
        // widget's edge; a radius of half the height then turns both ends into semicircles.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    }
};

} // namespace

ToastOverlay::ToastOverlay(Toast& toast, QWidget* host) : QWidget(host), m_toast(toast) {
    setObjectName(QStringLiteral("toastOverlay"));
    // This covers child widgets too, so a click on the capsule also reaches what lies below,
    // although the overlay spans the whole host.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    m_capsule = new Capsule(this);
    auto* layout = new QHBoxLayout(m_capsule);
    layout->setContentsMargins(20, 12, 20, 12);
    layout->setSpacing(8);
    m_icon = new QLabel(m_capsule);
    m_text = new QLabel(m_capsule);
    m_text->setObjectName(QStringLiteral("toastText"));
    m_text->setTextFormat(Qt::PlainText);
    QFont font = m_text->font();
    font.setPointSizeF(font.pointSizeF() * 1.25);
    m_text->setFont(font);
    layout->addWidget(m_icon);
    layout->addWidget(m_text);
    auto* shadow = new QGraphicsDropShadowEffect(m_capsule);
    shadow->setBlurRadius(16);
    shadow->setOffset(0, 4);
    shadow->setColor(QColor(0, 0, 0, 38));
    m_capsule->setGraphicsEffect(shadow);
    host->installEventFilter(this);
    m_listener = m_toast.addListener([this] { refresh(); });
    // A message set before the listener was added would bring no notification; without a message
    // this hides the overlay from the start.
    refresh();
}

ToastOverlay::~ToastOverlay() { m_toast.removeListener(m_listener); }

QString ToastOverlay::shownText() const { return isShowingToast() ? m_text->text() : QString(); }

// Qt's visibility also depends on the ancestors: while the host or its window is hidden this is
// false, and shownText() is empty.
bool ToastOverlay::isShowingToast() const { return m_capsule->isVisible(); }

bool ToastOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        // Qt updates the host's rect before it sends the resize, so place() already reads the new
        // size.
        place();
    }
    return QWidget::eventFilter(watched, event);
}

void ToastOverlay::refresh() {
    const auto& message = m_toast.message();
    if (!message) {
        m_capsule->hide();
        hide();
        return;
    }
    m_text->setText(QString::fromStdString(*message));
    if (m_toast.icon()) {
        // A filled round mark stands for the symbol until symbol icons are drawn here.
        const QColor color = m_toast.iconColor() ? ShellPalette::color(*m_toast.iconColor())
                                                 : ShellPalette::secondaryText();
        QPixmap mark(18, 18);
        mark.fill(Qt::transparent);
        QPainter painter(&mark);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(QRectF(1, 1, 16, 16));
        painter.setPen(QPen(Qt::white, 2));
        if (*m_toast.icon() == "checkmark.circle.fill") {
            painter.drawPolyline(QPolygonF({QPointF(5, 9.5), QPointF(8, 12.5), QPointF(13, 6)}));
        }
        painter.end();
        m_icon->setPixmap(mark);
        m_icon->show();
    } else {
        // A hidden label takes no room in the layout, so a toast without an icon gets a narrower
        // capsule.
        m_icon->hide();
    }
    m_capsule->show();
    show();
    raise();
    place();
}

void ToastOverlay::place() {
    if (!parentWidget()) {
        return;
    }
    setGeometry(parentWidget()->rect());
    m_capsule->adjustSize();
    const QSize size = m_capsule->sizeHint();
    // In a host of 800 by 600, a capsule of 200 by 44 lands at x 300 and y 532.
    m_capsule->setGeometry((width() - size.width()) / 2, height() - 24 - size.height(),
                           size.width(), size.height());
}

} // namespace tallyfern::ui
