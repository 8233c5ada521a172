/*
 * Shows a button whose press toggles a popup with explanatory text. The presented state is kept
 * apart from the popup's visibility: a press flips the state first and then shows or hides the
 * popup, while a popup that is hidden in another way reports back so that the state follows. The
 * popup is made on the first press and then reused; its place is worked out anew at each showing.
 */
#include "Tallyfern/components/InfoPopover.h"

#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/SymbolIcon.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace tallyfern::ui {
namespace {

// Tells the button when the popup closes by itself (a click outside, Escape).
class PopupFrame final : public QFrame {
public:
    PopupFrame(std::function<void()> onHide, QWidget* parent)
        : QFrame(parent, Qt::Popup), m_onHide(std::move(onHide)) {}

protected:
    void hideEvent(QHideEvent* event) override {
        QFrame::hideEvent(event);
        // An empty std::function would throw when called.
        if (m_onHide) {
            m_onHide();
        }
    }

private:
    std::function<void()> m_onHide;
};

} // namespace

InfoPopover::InfoPopover(QString text, int width, QWidget* parent)
    : QToolButton(parent), m_text(std::move(text)), m_width(width) {
    setObjectName(QStringLiteral("infoPopoverButton"));
    setAutoRaise(true);
    // The button is reached with Tab, but a click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("More Information"));
    setIcon(symbolIcon("info.circle", secondaryTextColor(*this)));
    setIconSize(QSize(12, 12));
    setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0px; }"));
    connect(this, &QToolButton::clicked, this, &InfoPopover::toggle);
}

InfoPopover::~InfoPopover() {
    // Deleted here and not by the base class, because the popup's callback uses m_state, which is
    // gone once the base destructor runs. Before the first press the pointer is null and this does
    // nothing.
    delete m_popup;
}

void InfoPopover::toggle() {
    m_state.toggle();
    if (m_state.isPresented()) {
        present();
    } else if (m_popup) {
        // Hiding runs the callback too, so dismiss() is then called on a state that is already
        // closed.
        m_popup->hide();
    }
}

void InfoPopover::present() {
    if (!m_popup) {
        m_popup = new PopupFrame([this] { m_state.dismiss(); }, this);
        m_popup->setObjectName(QStringLiteral("infoPopover"));
        m_popup->setFrameShape(QFrame::StyledPanel);
        auto* layout = new QVBoxLayout(m_popup);
        layout->setContentsMargins(12, 10, 12, 10);
        layout->setSizeConstraint(QLayout::SetFixedSize);
        m_label = new QLabel(m_text, m_popup);
        m_label->setTextFormat(Qt::PlainText);
        m_label->setWordWrap(true);
        m_label->setFixedWidth(m_width);
        QFont caption = m_label->font();
        caption.setPointSizeF(caption.pointSizeF() * 0.85);
        m_label->setFont(caption);
        layout->addWidget(m_label);
    }
    // The size must be settled first, since the position below is computed from it.
    m_popup->adjustSize();
    // Below the symbol, kept on the screen.
    QPoint at = mapToGlobal(QPoint(width() / 2 - m_popup->width() / 2, height() + 4));
    if (const QScreen* shown = screen()) {
        const QRect area = shown->availableGeometry();
        // The inner max keeps the upper bound from falling under the lower one, which std::clamp
        // does not allow, when the popup is wider than the screen; it then starts at the left
        // edge.
        at.setX(std::clamp(at.x(), area.left(),
                           std::max(area.left(), area.right() - m_popup->width())));
        // Without room below it goes above the button: with the button's top at 1000, its height
        // 16 and a popup 60 high, y is 1020; if the area ends at 1079, it becomes 936.
        if (at.y() + m_popup->height() > area.bottom()) {
            at.setY(mapToGlobal(QPoint(0, 0)).y() - m_popup->height() - 4);
        }
    }
    m_popup->move(at);
    m_popup->show();
}

} // namespace tallyfern::ui
