#pragma once

// The boxes in which the document controller asks about documents: a failed save, a document
// open elsewhere, untitled documents recovered after a crash, Revert to Saved, and the plain
// alert with its "Show Details". Each is made ready to show, its answer buttons named after what
// they do (the object name: "saveAs", "dontSave", "cancel", "openReadOnly", "reopen",
// "moveToTrash", "notNow", "revert", "replace"), so the controller runs it and the screenshots
// show it.

#include "Tallyfern/app/logic/DocumentMessages.h"

#include <QString>

#include <memory>

class QMessageBox;
class QWidget;

namespace tallyfern::ui::DocumentAlerts {

[[nodiscard]] std::unique_ptr<QMessageBox> alert(QWidget* parent, const QString& title,
                                                 const QString& text, const QString& informative,
                                                 const QString& details);
// "Save As…", "Don't Save" (only when `closing`) and "Cancel".
[[nodiscard]] std::unique_ptr<QMessageBox> failedSave(QWidget* parent,
                                                      const DocumentAlertText& failure,
                                                      bool closing);
[[nodiscard]] std::unique_ptr<QMessageBox> openElsewhere(QWidget* parent, const QString& name);
[[nodiscard]] std::unique_ptr<QMessageBox> recovered(QWidget* parent, int count);
[[nodiscard]] std::unique_ptr<QMessageBox> revert(QWidget* parent, const QString& name);
// "Replace" or "Cancel" (the default: Return replaces nothing).
[[nodiscard]] std::unique_ptr<QMessageBox> replace(QWidget* parent,
                                                   const DocumentAlertText& question);

// The object name of the button the user clicked; empty when the box was closed otherwise.
[[nodiscard]] QString answer(const QMessageBox& box);

} // namespace tallyfern::ui::DocumentAlerts
