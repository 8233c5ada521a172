#include "Tallyfern/item/DetailViewState.h"

#include <QLineEdit>

namespace tallyfern::ui {

void forgetTypedTexts(DetailViewState& state, QWidget& form) {
    for (auto* field : form.findChildren<QLineEdit*>()) {
        const QString key = field->property("pendingKey").toString();
        if (key.isEmpty())
            continue;
        // An unmodified field is one the pane's next redraw leaves out of its pending texts.
        field->setModified(false);
        state.pendingTexts.remove(key);
    }
}

} // namespace tallyfern::ui
