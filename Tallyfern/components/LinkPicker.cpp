/*
 * Offers a button that names the current link and opens a menu for choosing another. The three
 * setters store their part of the state and call rebuild, which makes a LinkPickerModel from the
 * candidates and selection and refills the same menu from it. A choice goes out as a signal and
 * leaves m_selection unchanged until setSelection is called.
 */
#include "Tallyfern/components/LinkPicker.h"
#include "Tallyfern/components/PlainText.h"

#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/logic/LinkPickerModel.h"

#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace tallyfern::ui {

LinkPicker::LinkPicker(std::vector<Item> candidates, std::optional<std::string> selection,
                       bool isLocked, QWidget* parent)
    : QToolButton(parent), m_candidates(std::move(candidates)), m_selection(std::move(selection)),
      m_locked(isLocked), m_menu(new QMenu(this)) {
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setAutoRaise(true);
    rebuild();
}

void LinkPicker::setCandidates(std::vector<Item> candidates) {
    m_candidates = std::move(candidates);
    rebuild();
}

void LinkPicker::setSelection(std::optional<std::string> selection) {
    m_selection = std::move(selection);
    rebuild();
}

void LinkPicker::setLocked(bool locked) {
    m_locked = locked;
    rebuild();
}

void LinkPicker::rebuild() {
    const auto model = LinkPickerModel::make(m_candidates, m_selection);
    setText(actionText(model.label));
    // clear() deletes the actions the menu owns, and their connections go with them, so repeated
    // rebuilds do not pile up handlers.
    m_menu->clear();
    QAction* none = m_menu->addAction("None");
    none->setCheckable(true);
    none->setChecked(model.noneChecked);
    // Triggering a checkable action flips its own mark, so the marks match m_selection again once
    // the next rebuild runs.
    connect(none, &QAction::triggered, this, [this] { emit selectionChosen(std::nullopt); });
    for (const auto& section : model.sections) {
        m_menu->addSection(qs(section.title));
        for (const auto& entry : section.entries) {
            QAction* action = m_menu->addAction(actionText(entry.name));
            action->setCheckable(true);
            action->setChecked(entry.checked);
            // Copied for the lambda, because entry belongs to the local model, which is gone by
            // the time the menu is used.
            const std::string id = entry.itemId;
            connect(action, &QAction::triggered, this, [this, id] { emit selectionChosen(id); });
        }
    }
    // Detaching the menu does not delete it: it stays a child of the button and returns on
    // unlocking.
    setMenu(m_locked ? nullptr : m_menu);
    setPopupMode(QToolButton::InstantPopup);
    setEnabled(true);
    setAttribute(Qt::WA_TransparentForMouseEvents, m_locked);
    update();
}

void LinkPicker::enterEvent(QEnterEvent* event) {
    m_hovered = true;
    update();
    QToolButton::enterEvent(event);
}

void LinkPicker::leaveEvent(QEvent* event) {
    m_hovered = false;
    update();
    QToolButton::leaveEvent(event);
}

// Replaces the tool button's own drawing, so no frame or menu arrow appears. The fill also tests
// m_locked, since locking can happen while the pointer is over the button.
void LinkPicker::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_hovered && !m_locked) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 4, 4);
        painter.fillPath(shape, quinaryFill(*this));
    }
    painter.setPen(secondaryTextColor(*this));
    painter.drawText(rect().adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, text());
}

} // namespace tallyfern::ui
