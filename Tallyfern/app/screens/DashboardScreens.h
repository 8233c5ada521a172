#pragma once

// The dashboard's screens for scripts/screenshot: the sample's dashboard in its standard layout,
// in the comfortable layout, and in edit mode.

#include "Tallyfern/app/Screenshots.h"

#include <functional>

class QWidget;

namespace tallyfern::ui {

enum class DashboardScreen { standard, comfortable, editing, addWidget, editor, empty, editWidget, whatIf, whatIfBadge, liveOnly };

[[nodiscard]] std::function<QWidget*(ScreenshotEnvironment&)> dashboardScreen(DashboardScreen screen);

} // namespace tallyfern::ui
