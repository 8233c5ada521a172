#pragma once

// The history of the sample document as named screens for `tallyfern --screenshot`.

#include <functional>

class QWidget;

namespace tallyfern::ui {

struct ScreenshotEnvironment;

enum class HistoryScreen {
    year,           // the newest year's table
    day,            // a day compared with the one before it in the inspector
    firstDay,       // the first day of the history, which has nothing to compare with
    empty,          // a new document, which has no history yet: today's row alone
    today,          // today after a few items and a loan were deleted and the document saved
    firstWindow,    // the newest year's table at the size a new window opens at on its screen
    firstWindowDay, // a day in the inspector, at the size a new window opens at on its screen
    deleteFailed,   // a day of a year that cannot be written back deleted: the page says why
};

[[nodiscard]] std::function<QWidget*(ScreenshotEnvironment&)> historyScreen(HistoryScreen screen);

} // namespace tallyfern::ui
