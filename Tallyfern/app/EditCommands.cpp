/*
 * Works out which of cut, copy, paste and select all the focused widget can take, and runs one by
 * invoking the widget's slot of that name. run() asks abilitiesOf() again before acting, so a
 * command whose state changed since the menu last asked is refused. Both go through lineEditOf(),
 * so that the check and the action meet the same inner field of a combo or spin box.
 */
#include "Tallyfern/app/EditCommands.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace tallyfern::ui::EditCommands {
namespace {

// The line edit that takes typing for the control, if any.
QLineEdit* lineEditOf(const QWidget* focus) {
    if (auto* edit = qobject_cast<QLineEdit*>(const_cast<QWidget*>(focus))) {
        return edit;
    }
    if (auto* combo = qobject_cast<const QComboBox*>(focus)) {
        return combo->isEditable() ? combo->lineEdit() : nullptr;
    }
    // QAbstractSpinBox keeps its lineEdit() accessor protected, so the field is looked up as a
    // child widget.
    if (qobject_cast<const QAbstractSpinBox*>(focus)) {
        return focus->findChild<QLineEdit*>();
    }
    return nullptr;
}

bool clipboardHasText() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}

} // namespace

Abilities abilitiesOf(const QWidget* focus) {
    Abilities can;
    if (!focus || !focus->isEnabled()) {
        return can;
    }
    if (const QLineEdit* edit = lineEditOf(focus)) {
        // Any echo mode but Normal hides the text, so copy and cut are refused lest a password
        // reach the clipboard; paste and select all remain.
        const bool secret = edit->echoMode() != QLineEdit::Normal;
        can.copy = edit->hasSelectedText() && !secret;
        can.cut = can.copy && !edit->isReadOnly();
        can.paste = !edit->isReadOnly() && clipboardHasText();
        can.selectAll = !edit->text().isEmpty();
        return can;
    }
    if (const auto* text = qobject_cast<const QTextEdit*>(focus)) {
        can.copy = text->textCursor().hasSelection();
        can.cut = can.copy && !text->isReadOnly();
        can.paste = !text->isReadOnly() && text->canPaste();
        can.selectAll = !text->document()->isEmpty();
        return can;
    }
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(focus)) {
        can.copy = plain->textCursor().hasSelection();
        can.cut = can.copy && !plain->isReadOnly();
        can.paste = !plain->isReadOnly() && plain->canPaste();
        can.selectAll = !plain->document()->isEmpty();
        return can;
    }
    // Views get select all alone, and only with rows under the root index in a mode that can hold
    // several. The other three stay false, so run() never asks a view for a slot it lacks.
    if (const auto* view = qobject_cast<const QAbstractItemView*>(focus)) {
        const auto mode = view->selectionMode();
        can.selectAll = (mode == QAbstractItemView::ExtendedSelection ||
                         mode == QAbstractItemView::MultiSelection) &&
                        view->model() && view->model()->rowCount(view->rootIndex()) > 0;
    }
    return can;
}

bool run(QWidget* focus, Command command) {
    const Abilities can = abilitiesOf(focus);
    const bool allowed = (command == Command::cut && can.cut) ||
                         (command == Command::copy && can.copy) ||
                         (command == Command::paste && can.paste) ||
                         (command == Command::selectAll && can.selectAll);
    if (!allowed) {
        return false;
    }
    QWidget* target = focus;
    if (QLineEdit* edit = lineEditOf(focus)) {
        target = edit;
    }
    const char* slot = command == Command::cut     ? "cut"
                       : command == Command::copy  ? "copy"
                       : command == Command::paste ? "paste"
                                                   : "selectAll";
    // The slot is found by name at run time, so these strings must match the Qt slot names
    // exactly.
    return QMetaObject::invokeMethod(target, slot);
}

} // namespace tallyfern::ui::EditCommands
