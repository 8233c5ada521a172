/*
 * Lays out a caller's label beside a small button that shows from the pointer's entering to its
 * leaving. Both events go through setHovering, which keeps the flag and the button in step. A
 * click just runs the stored callback; taking the badge away is left to the caller.
 */
#include "Tallyfern/components/DismissableBadge.h"

#include "Tallyfern/components/SymbolIcon.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace tallyfern::ui {

DismissableBadge::DismissableBadge(QWidget* label, std::function<void()> onDismiss, QWidget* parent)
    : QWidget(parent), m_onDismiss(std::move(onDismiss)), m_button(new QToolButton(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // Reparenting hands the label over to the badge, which deletes it with its other children.
    label->setParent(this);
    layout->addWidget(label, 0, Qt::AlignVCenter);
    m_button->setAutoRaise(true);
    m_button->setIcon(symbolIcon("xmark", palette().color(QPalette::PlaceholderText)));
    m_button->setIconSize(QSize(7, 7));
    m_button->setAccessibleName(tr("Dismiss"));
    // A hidden widget takes no room in the layout, so the badge asks for more width while hovered.
    m_button->setVisible(false);
    layout->addWidget(m_button, 0, Qt::AlignVCenter);
    connect(m_button, &QToolButton::clicked, this, [this] {
        if (m_onDismiss) {
            m_onDismiss();
        }
    });
}

void DismissableBadge::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    setHovering(true);
}

void DismissableBadge::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    setHovering(false);
}

void DismissableBadge::setHovering(bool hovering) {
    m_hovering = hovering;
    m_button->setVisible(hovering && m_onDismiss);
}

} // namespace tallyfern::ui
