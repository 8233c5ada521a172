#pragma once

// The settings and tag sheets over the sample document as named screens for
// `tallyfern --screenshot`.

#include <functional>
#include <string>

class QWidget;

namespace tallyfern::ui {

struct ScreenshotEnvironment;

// The settings sheet on `part`: "currency", "currency-alert" (a change to euros asking first),
// "display", "edit-rules" (the PIN set-up) or "edit-rules-pin" (a PIN set, the editor locked
// under a read-only default).
[[nodiscard]] std::function<QWidget*(ScreenshotEnvironment&)> settingsSheetScreen(std::string part);

// The tag sheet on `part`: "categories", "owners" (two owners, one on two items), "subtype" (the
// stock category tags) or "editor" (an expense tag named Car Insurance on "Auto").
[[nodiscard]] std::function<QWidget*(ScreenshotEnvironment&)> tagSheetScreen(std::string part);

} // namespace tallyfern::ui
