#pragma once

// The statement review for scripts/screenshot, on the sample household with a merchant the
// document already knows: the staging screen empty and with two statements, the column mapping
// of a file that was not recognised (and of one with the bank's summary above its header), the
// error screen, the results with rows selected and the add-to-expense sheet. `which` names the
// screen ("staging", "staged", "mapping", "mapping-summary", "results", "add-new",
// "add-existing", "error").

#include "Tallyfern/app/Screenshots.h"

#include <functional>

class QWidget;

namespace tallyfern::ui {

[[nodiscard]] std::function<QWidget*(ScreenshotEnvironment&)>
statementReviewScreen(const char* which);

} // namespace tallyfern::ui
