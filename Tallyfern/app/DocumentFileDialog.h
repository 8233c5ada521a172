#pragma once

// Open and save dialogs that treat a "<name>.tallyfern" package folder as one file: it is listed
// as a document, not a folder, and choosing it (typing its name, with or without the ending,
// double-clicking it, or a path that leads into it) picks it once instead of showing its insides.
// A Save As that names an existing package hands it back for the caller to ask about replacing
// it; one that names a place inside a package hands that back for the caller to refuse.
// Neither dialog deletes anything: the list's Delete (menu entry and key) is not offered.

#include <QString>

#include <memory>

class QFileDialog;
class QWidget;

namespace tallyfern::ui::DocumentFileDialog {

// The dialogs, ready to run, starting in `folder`; tests drive them headless.
[[nodiscard]] std::unique_ptr<QFileDialog> makeOpenDialog(QWidget* parent, const QString& folder);
[[nodiscard]] std::unique_ptr<QFileDialog>
makeSaveDialog(QWidget* parent, const QString& suggestedName, const QString& folder);
// What an accepted dialog chose; a save location ends in ".tallyfern".
[[nodiscard]] QString chosenPath(const QFileDialog& dialog);

// The chosen package or folder (a folder that is no document included, for the caller to
// refuse with a reason), or empty when cancelled.
[[nodiscard]] QString chooseDocumentToOpen(QWidget* parent);
// The path to save to, ending in ".tallyfern"; empty when cancelled.
[[nodiscard]] QString chooseSaveLocation(QWidget* parent, const QString& suggestedName);
// The path with ".tallyfern" added when it lacks it.
[[nodiscard]] QString withPackageExtension(const QString& path);

} // namespace tallyfern::ui::DocumentFileDialog
