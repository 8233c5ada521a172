#pragma once

// What every file chooser of the application shares. The chooser's file-name field completes
// names in a popup of its own; when a name is picked with the popup open, the chooser closes but
// the popup stayed on screen and took the next click. Each chooser closes it as it finishes.

class QFileDialog;

namespace tallyfern::ui {

// Hides the chooser's completion popups whenever it finishes (accepted or not).
void closeCompletionPopupsOnFinish(QFileDialog& chooser);

} // namespace tallyfern::ui
