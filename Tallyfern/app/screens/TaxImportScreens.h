#pragma once

// The tax classification and tax lot import sheets for scripts/screenshot: the sample household
// with a file that has issues of every kind, on the confirmation list.

#include "Tallyfern/app/Screenshots.h"

#include <functional>

class QWidget;

namespace tallyfern::ui {

// The classification list as the file is read, or the file screen with the file chosen ("file").
[[nodiscard]] std::function<QWidget*(ScreenshotEnvironment&)>
taxClassificationImportScreen(const char* variant);
// The tax lot list as it opens, with every section open ("open"), or the file screen with the
// file chosen ("file").
[[nodiscard]] std::function<QWidget*(ScreenshotEnvironment&)>
taxLotImportScreen(const char* variant);

} // namespace tallyfern::ui
