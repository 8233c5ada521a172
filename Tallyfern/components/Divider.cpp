/*
 * Builds a sunken horizontal frame line, owned by the given parent or, without one, by the caller.
 */
#include "Tallyfern/components/Divider.h"

#include <QFrame>

namespace tallyfern::ui {

QFrame* horizontalDivider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace tallyfern::ui
