/*
 * Emits clicked when the left button is released inside the frame, so dragging off before letting
 * go cancels it.
 */
#include "Tallyfern/item/ClickableFrame.h"

#include <QMouseEvent>

namespace tallyfern::ui {

void ClickableFrame::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QFrame::mouseReleaseEvent(event);
}

} // namespace tallyfern::ui
