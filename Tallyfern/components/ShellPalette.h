#pragma once

// The shell's palette, colours of the stored colour choices, and the small marks the shell draws
// before a row until the symbol icons are available everywhere.

#include "Model/Records/ColorSetting.h"

#include <QColor>
#include <QIcon>
#include <QPalette>

#include <optional>

namespace tallyfern::ui::ShellPalette {

// The system colour of a choice; `primary` is the text colour.
[[nodiscard]] QColor color(ColorSetting setting);
[[nodiscard]] QColor secondaryText();
// The palette with its secondary text (the placeholder-text role, which every secondary label
// draws in) made readable on the window, base, alternate-base and button backgrounds, in the
// active and inactive groups, and its selection deep enough for the selected text. Disabled text
// is left as the platform draws it.
[[nodiscard]] QPalette readablePalette(QPalette palette);
// Installs the readable palette as the application's, before any window is made.
void installReadablePalette();
// A round mark of the colour (the secondary colour when none).
[[nodiscard]] QIcon mark(std::optional<ColorSetting> setting, int size = 14);

} // namespace tallyfern::ui::ShellPalette
