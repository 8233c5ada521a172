#pragma once

// The dashboard's screens for scripts/screenshot: the sample's dashboard in its standard layout,
// in the comfortable layout, and in edit mode; `firstWindow` shows it at the size a new window
// opens at on the screen it is rendered on.

#include "Tallyfern/app/Screenshots.h"

#include <functional>

class QWidget;

namespace tallyfern::ui {

enum class DashboardScreen {
    standard,
    comfortable,
    editing,
    addWidget,
    editor,
    empty,
    editWidget,
    editWidgetRefused,      // the available cash widget's settings, a threshold that does not read
    editWidgetCorrected,    // the same, the threshold then corrected: the preview in its colours
    editSavingsGoalEmptied, // the savings goal's settings, its goal amount emptied
    whatIf,
    whatIfRefused, // an amount too large typed into a stepper
    whatIfBadge,
    liveOnly,
    firstWindow
};

[[nodiscard]] std::function<QWidget*(ScreenshotEnvironment&)> dashboardScreen(DashboardScreen screen);

} // namespace tallyfern::ui
