/*
 * Keeps the owner's text in m_text and the entry being typed in m_state, with a line edit in a
 * popup frame for the typing. beginEditing asks the state whether it may start, fills the editor
 * and opens the popup; save asks it whether the popup closes and whether there is a text to
 * report. Saving leaves m_text alone, so the label changes only when the owner calls setText.
 */
#include "Tallyfern/components/EditableTextField.h"

#include "Tallyfern/components/ComponentStyle.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace tallyfern::ui {

// The initialisers rely on the order in which the members are declared: m_state reads its flags
// from m_options, and the editor and the button need m_popover as their parent.
EditableTextField::EditableTextField(QString text, Options options, QWidget* parent)
    : QWidget(parent), m_text(std::move(text)), m_options(std::move(options)),
      m_state(m_options.isRequired, m_options.isLocked), m_label(new QLabel(this)),
      m_popover(new QFrame(this, Qt::Popup)), m_editor(new QLineEdit(m_popover)),
      m_done(new QPushButton("Done", m_popover)) {
    setAttribute(Qt::WA_Hover);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_label);
    m_label->setTextFormat(Qt::PlainText);
    // Clicks on the label fall through to this widget, whose mousePressEvent opens the popover.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_popover->setFrameShape(QFrame::StyledPanel);
    m_popover->installEventFilter(this);
    auto* stack = new QVBoxLayout(m_popover);
    stack->setSpacing(8);
    stack->setContentsMargins(12, 12, 12, 12);
    stack->addWidget(m_editor);
    stack->addWidget(m_done, 0, Qt::AlignRight);
    m_popover->setFixedWidth(m_options.popoverWidth);
    m_popover->setFont(QApplication::font()); // body font whatever the label's font is
    m_editor->setPlaceholderText(m_options.placeholder);
    m_editor->setAccessibleName(m_options.placeholder);
    m_done->setDefault(true);
    connect(m_editor, &QLineEdit::textEdited, this, [this](const QString& draft) {
        m_state.setDraftText(draft.toStdString());
        m_done->setEnabled(m_state.canSave());
    });
    connect(m_editor, &QLineEdit::returnPressed, this, &EditableTextField::save);
    connect(m_done, &QPushButton::clicked, this, &EditableTextField::save);
    showText();
}

EditableTextField::~EditableTextField() = default;

void EditableTextField::setText(const QString& text) {
    m_text = text;
    showText();
}

void EditableTextField::setLocked(bool locked) {
    m_state.setLocked(locked);
    update();
}

void EditableTextField::showText() {
    const bool empty = m_text.isEmpty();
    m_label->setText(empty ? m_options.placeholder : m_text);
    QPalette colours = m_label->palette();
    colours.setColor(QPalette::WindowText,
                     empty ? secondaryTextColor(*this) : palette().color(QPalette::WindowText));
    m_label->setPalette(colours);
}

void EditableTextField::beginEditing() {
    if (!m_state.beginEditing(m_text.toStdString()))
        return;
    m_editor->setText(m_text);
    // setText does not emit textEdited, so the button's state has to be set here too.
    m_done->setEnabled(m_state.canSave());
    m_popover->adjustSize();
    // The popup is a window of its own and is placed in global coordinates, 4 pixels under the
    // field.
    const QPoint below = mapToGlobal(QPoint(0, height() + 4));
    m_popover->move(below);
    m_popover->show();
    m_editor->setFocus();
    m_editor->selectAll();
    update();
}

void EditableTextField::save() {
    if (!m_state.isEditing())
        return;
    // Return arrives here even while "Done" is disabled, so the state decides again. When it
    // refuses, the popover stays open with the entry in it.
    const auto result = m_state.save(m_text.toStdString());
    if (!result.closes)
        return;
    // The state must have settled the save before this, because hiding sends a Hide event through
    // eventFilter, which dismisses an edit that is still open.
    m_popover->hide();
    update();
    // Emitted last, with the popover closed, so the owner's handler can call setText or begin a
    // new edit.
    if (result.saved)
        emit saved(QString::fromStdString(*result.saved));
}

void EditableTextField::paintEvent(QPaintEvent*) {
    // The highlight also stays while the popover is open, when the pointer has usually left the
    // field.
    if (m_state.isLocked() || !(m_hovered || m_state.isEditing()))
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), m_options.cornerRadius, m_options.cornerRadius);
    painter.fillPath(shape, quinaryFill(*this));
}

void EditableTextField::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        beginEditing();
    QWidget::mousePressEvent(event);
}

void EditableTextField::enterEvent(QEnterEvent*) {
    m_hovered = true;
    update();
}

void EditableTextField::leaveEvent(QEvent*) {
    m_hovered = false;
    update();
}

bool EditableTextField::eventFilter(QObject* watched, QEvent* event) {
    // A popup hidden by a click outside it: the entry is dropped.
    if (watched == m_popover && event->type() == QEvent::Hide && m_state.isEditing()) {
        m_state.dismiss();
        update();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tallyfern::ui
