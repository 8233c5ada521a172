/*
 * Hides visible completer popups among a file chooser's descendants when the dialog finishes.
 */
#include "Tallyfern/components/FileChooser.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFileDialog>

namespace tallyfern::ui {

void closeCompletionPopupsOnFinish(QFileDialog& chooser) {
    QObject::connect(&chooser, &QDialog::finished, &chooser, [&chooser] {
        // The completers are looked up at finish time, so ones made after this call count too.
        for (QCompleter* completer : chooser.findChildren<QCompleter*>()) {
            if (QAbstractItemView* popup = completer->popup(); popup && popup->isVisible()) {
                popup->hide();
            }
        }
    });
}

} // namespace tallyfern::ui
