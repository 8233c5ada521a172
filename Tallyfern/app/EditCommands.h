#pragma once

// Cut, Copy, Paste and Select All of the Edit menu, carried out on the focused control of a
// window: a line edit, the field inside a spin box or an editable combo box, a text editor, or
// (Select All only) a list or table. The menus ask first what the control can take, so an entry
// that would do nothing is disabled.

class QWidget;

namespace tallyfern::ui::EditCommands {

enum class Command { cut, copy, paste, selectAll };

struct Abilities {
    bool cut = false;
    bool copy = false;
    bool paste = false;
    bool selectAll = false;
};

// What the window's focused control can take (nothing for none).
[[nodiscard]] Abilities abilitiesOf(const QWidget* focus);
// Runs the command on the control; false when it cannot take it.
bool run(QWidget* focus, Command command);

} // namespace tallyfern::ui::EditCommands
