#pragma once

// The screenshots of the dashboard widgets: every kind at each of its sizes on one board.

class QWidget;

namespace tallyfern::ui {

struct ScreenshotEnvironment;

// Screens: the sample document's widgets, and a new document's (their empty states).
[[nodiscard]] QWidget* sampleWidgetsScreen(ScreenshotEnvironment& environment);
[[nodiscard]] QWidget* emptyWidgetsScreen(ScreenshotEnvironment& environment);

} // namespace tallyfern::ui
