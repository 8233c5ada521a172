#include "Tallyfern/components/SheetFieldDelegate.h"

#include <QKeyEvent>

namespace tallyfern::ui {

bool SheetFieldDelegate::eventFilter(QObject* editor, QEvent* event) {
    // The item delegate claims Escape (the shortcut override and the key) to close its editor;
    // left alone, the key goes from the field, which ignores it, up to the sheet.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        if (static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel)) {
            return false;
        }
    }
    return QStyledItemDelegate::eventFilter(editor, event);
}

} // namespace tallyfern::ui
