#pragma once

// Open and save dialogs that treat a "<name>.tallyfern" package folder as one file: the user
// picks it once and never lands inside it.

#include <QString>

class QWidget;

namespace tallyfern::ui::DocumentFileDialog {

// The chosen package or folder (a folder that is no document included, for the caller to
// refuse with a reason), or empty when cancelled.
[[nodiscard]] QString chooseDocumentToOpen(QWidget* parent);
// The path to save to, ending in ".tallyfern"; empty when cancelled.
[[nodiscard]] QString chooseSaveLocation(QWidget* parent, const QString& suggestedName);
// The path with ".tallyfern" added when it lacks it.
[[nodiscard]] QString withPackageExtension(const QString& path);

} // namespace tallyfern::ui::DocumentFileDialog
