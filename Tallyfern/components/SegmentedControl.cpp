/*
 * Keeps one choice among a row of checkable buttons that it owns and styles as a joined strip.
 * Clicks, arrow keys and setCurrentIndex() all end in choose(), which sets m_current, brings the
 * buttons' checked states into line and then emits the signals. The buttons take no focus
 * themselves; the control does, and draws a ring when the focus arrived by keyboard.
 */
#include "Tallyfern/components/SegmentedControl.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include <algorithm>

namespace tallyfern::ui {

namespace {

constexpr int kRadius = 6;
// Room around the segments for the focus ring.
constexpr int kFocusRoom = 2;

} // namespace

SegmentedControl::SegmentedControl(QWidget* parent)
    : QWidget(parent), m_layout(new QHBoxLayout(this)) {
    m_layout->setContentsMargins(kFocusRoom, kFocusRoom, kFocusRoom, kFocusRoom);
    m_layout->setSpacing(0);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

SegmentedControl::SegmentedControl(const QStringList& captions, QWidget* parent)
    : SegmentedControl(parent) {
    for (const QString& caption : captions) {
        addSegment(caption);
    }
}

QAbstractButton* SegmentedControl::addSegment(const QString& caption) {
    auto* button = new QPushButton(caption, this);
    button->setCheckable(true);
    // The control takes the focus as a whole and moves the choice with the arrow keys.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAccessibleName(caption);
    // Taken before the button is stored, so it is the new button's own position; it stays right
    // because segments are only ever appended.
    const int index = count();
    // A click on the chosen segment unchecks its button, which choose() checks again.
    connect(button, &QPushButton::clicked, this, [this, index] { choose(index, true); });
    m_layout->addWidget(button);
    m_segments.push_back(button);
    // The previous last segment has to lose its rounded right corners, so the whole row is styled
    // again.
    restyle();
    // Also true after the choice was cleared with an outside index: adding a segment then chooses
    // segment 0 again.
    if (m_current < 0) {
        choose(0, false);
    }
    return button;
}

QAbstractButton* SegmentedControl::segment(int index) const {
    return index >= 0 && index < count() ? m_segments[static_cast<std::size_t>(index)] : nullptr;
}

QString SegmentedControl::caption(int index) const {
    const QAbstractButton* button = segment(index);
    return button ? button->text() : QString();
}

void SegmentedControl::setCurrentIndex(int index) {
    choose(index, false);
}

// An index outside the segments becomes -1, which leaves every button unchecked. The buttons are
// set even when the choice stays the same, and a user's click on the chosen segment still emits
// activated, without currentChanged.
void SegmentedControl::choose(int index, bool byUser) {
    if (index < 0 || index >= count()) {
        index = -1;
    }
    const bool changed = index != m_current;
    m_current = index;
    for (int each = 0; each < count(); ++each) {
        m_segments[static_cast<std::size_t>(each)]->setChecked(each == index);
    }
    // State and buttons are already updated here, so a slot that reads currentIndex() gets the new
    // choice.
    if (changed) {
        emit currentChanged(index);
    }
    if (byUser && index >= 0) {
        emit activated(index);
    }
}

void SegmentedControl::keyPressEvent(QKeyEvent* event) {
    const int step = event->key() == Qt::Key_Left || event->key() == Qt::Key_Up     ? -1
                     : event->key() == Qt::Key_Right || event->key() == Qt::Key_Down ? 1
                                                                                     : 0;
    // The base class ignores keys it has no use for, which lets them travel on to the parent.
    if (step == 0 || count() == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    // A right-to-left layout puts higher indexes further left, so Left turns from -1 into +1.
    const int leading = layoutDirection() == Qt::RightToLeft ? -step : step;
    // With three segments and the last chosen, Right gives 3, clamped to 2, and nothing is
    // emitted. With no choice (-1), either direction lands on 0.
    const int next = std::clamp(m_current + leading, 0, count() - 1);
    if (next != m_current) {
        choose(next, true);
    }
}

void SegmentedControl::paintEvent(QPaintEvent*) {
    if (!hasFocus() || !m_keyboardFocus) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath ring;
    // The pen is 2 wide and centred on the path, so an inset of 1 keeps the ring inside the widget
    // and within the margin left around the segments.
    ring.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), kRadius + 1, kRadius + 1);
    painter.strokePath(ring, QPen(palette().color(QPalette::Highlight), 2));
}

void SegmentedControl::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // The ring shows where the keys act; a sheet that opens with the focus here shows none.
    m_keyboardFocus = event->reason() == Qt::TabFocusReason ||
                      event->reason() == Qt::BacktabFocusReason ||
                      event->reason() == Qt::ShortcutFocusReason;
    update();
}

void SegmentedControl::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    // The keyboard flag is left as it is: paintEvent() also asks hasFocus(), and the next focus-in
    // sets the flag anew.
    update();
}

void SegmentedControl::restyle() {
    for (std::size_t index = 0; index < m_segments.size(); ++index) {
        const bool first = index == 0;
        const bool last = index + 1 == m_segments.size();
        // Neighbours share one edge: every segment but the first leaves out its leading border.
        m_segments[index]->setStyleSheet(
            QStringLiteral("QAbstractButton { border: 1px solid rgba(0, 0, 0, 60);%1"
                           " border-top-left-radius: %2px; border-bottom-left-radius: %2px;"
                           " border-top-right-radius: %3px; border-bottom-right-radius: %3px;"
                           " background: palette(button); color: palette(button-text);"
                           " padding: 3px 12px; }"
                           "QAbstractButton:pressed { background: palette(midlight); }"
                           "QAbstractButton:checked { background: palette(highlight);"
                           " color: palette(highlighted-text); border-color: palette(highlight); }")
                .arg(first ? QString() : QStringLiteral(" border-left: none;"))
                .arg(first ? kRadius : 0)
                .arg(last ? kRadius : 0));
    }
}

} // namespace tallyfern::ui
