#pragma once

// The folder pages of the sample document as named screens for `tallyfern --screenshot`: one
// folder, found by name, in the layout asked for.

#include "Tallyfern/folder/logic/FolderColumn.h"

#include <string>

class QWidget;

namespace tallyfern::ui {

struct ScreenshotEnvironment;

// A sample document's window showing the folder named `folderName` in `mode`; null when the
// sample has no such folder.
[[nodiscard]] QWidget* sampleFolderScreen(ScreenshotEnvironment& environment,
                                          const std::string& folderName, FolderDisplayMode mode);

} // namespace tallyfern::ui
