#pragma once

// The folder pages of the sample document as named screens for `tallyfern --screenshot`: one
// folder, found by name, in the layout asked for.

#include "Tallyfern/folder/logic/FolderColumn.h"

#include <functional>
#include <string>

class QWidget;

namespace tallyfern::ui {

struct ScreenshotEnvironment;

// The screen of a sample document's window showing the folder named `folderName` in `mode`; it
// captures nothing when the sample has no such folder.
[[nodiscard]] std::function<QWidget*(ScreenshotEnvironment&)>
sampleFolderScreen(std::string folderName, FolderDisplayMode mode);

// A new document's empty "Accounts" folder: its template's symbol, title, message and add button.
[[nodiscard]] QWidget* emptyFolderScreen(ScreenshotEnvironment& environment);

// The investments folder of the sample with a holding's sheet open over it: "nav" for the NAV
// source of its first holding, "reallocate" for the estimate between its first two.
[[nodiscard]] std::function<QWidget*(ScreenshotEnvironment&)>
sampleHoldingSheetScreen(std::string sheet);

// The sample's expenses with owner and label tags on a few rows, which show them as badges.
[[nodiscard]] std::function<QWidget*(ScreenshotEnvironment&)> sampleTaggedExpensesScreen();

// The sample's expenses with a new expense log that has entries but no recurring payment yet.
[[nodiscard]] QWidget* sampleExpenseLogScreen(ScreenshotEnvironment& environment);

// A sample folder's settings, as the folder page opens them, on `part`: "settings", "tax", or the
// form with its "symbols" (searched for "car") or "colors" page open over it.
[[nodiscard]] std::function<QWidget*(ScreenshotEnvironment&)>
sampleFolderEditorScreen(std::string part);

} // namespace tallyfern::ui
