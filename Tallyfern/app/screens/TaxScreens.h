#pragma once

// The tax sheet over the sample document as named screens for `tallyfern --screenshot`.

#include <functional>
#include <string>

class QWidget;

namespace tallyfern::ui {

struct ScreenshotEnvironment;

// The tax sheet on `part`: "us" (a US profile with state brackets and a deduction), "us-rates"
// (its rate details popover), "custom" (a custom system with rows in its sections, in pounds), "custom-lower"
// (its later sections), "custom-empty" (the custom editor of a new profile, with every add row) or
// "validation" (the alert over it).
[[nodiscard]] std::function<QWidget*(ScreenshotEnvironment&)> taxSheetScreen(std::string part);

} // namespace tallyfern::ui
