#pragma once

// The statement's screens for `tallyfern --screenshot`.

class QWidget;

namespace tallyfern::ui {

struct ScreenshotEnvironment;

// The sample household's window with the print dialog of its statement open; the statement's
// PDF is written beside the pictures as "statement.pdf" (scripts/screenshot turns its pages into
// pictures).
QWidget* statementPrintScreen(ScreenshotEnvironment& environment);

} // namespace tallyfern::ui
