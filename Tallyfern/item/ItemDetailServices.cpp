/*
 * Shows a warning box without blocking the caller: open returns at once and the box deletes itself
 * when closed.
 */
#include "Tallyfern/item/ItemDetailServices.h"

#include <QMessageBox>

namespace tallyfern::ui {

void showError(QWidget* parent, const std::string& message) {
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Error"),
                                QString::fromStdString(message), QMessageBox::Ok, parent);
    // Markup characters in a message are shown as written.
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(QStringLiteral("errorAlert"));
    box->open();
}

} // namespace tallyfern::ui
