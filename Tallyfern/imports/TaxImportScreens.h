#pragma once

// The tax classification and tax lot import sheets for scripts/screenshot: the sample household
// with a file that has issues of every kind, on the confirmation list.

#include "Tallyfern/app/Screenshots.h"

#include <functional>

class QWidget;

namespace tallyfern::ui {

[[nodiscard]] QWidget* taxClassificationImportScreen(ScreenshotEnvironment& environment);

} // namespace tallyfern::ui
