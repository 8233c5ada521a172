#pragma once

// The import sheets for scripts/screenshot, over the sample household: each sheet's file screen,
// its confirmation list for a file with issues and skipped lines, an outcome screen, and the
// alert of an expense import without a selected folder.

#include "Tallyfern/app/Screenshots.h"

#include <functional>

class QWidget;

namespace tallyfern::ui {

// `which`: "file", "confirm", "done" or "error"; for snapshots also "unwritable", an import
// into a stored year that cannot be written back, and "importing", an import halfway through
// preparing its years.
[[nodiscard]] std::function<QWidget*(ScreenshotEnvironment&)>
expenseImportScreen(const char* which);
[[nodiscard]] std::function<QWidget*(ScreenshotEnvironment&)>
snapshotImportScreen(const char* which);
[[nodiscard]] QWidget* noFolderSelectedScreen(ScreenshotEnvironment& environment);

} // namespace tallyfern::ui
