#pragma once

// Colours of the stored colour choices, and the small marks the shell draws before a row until
// the symbol icons are available everywhere.

#include "Model/Records/ColorSetting.h"

#include <QColor>
#include <QIcon>

#include <optional>

namespace tallyfern::ui::ShellPalette {

// The system colour of a choice; `primary` is the text colour.
[[nodiscard]] QColor color(ColorSetting setting);
[[nodiscard]] QColor secondaryText();
// A round mark of the colour (the secondary colour when none).
[[nodiscard]] QIcon mark(std::optional<ColorSetting> setting, int size = 14);

} // namespace tallyfern::ui::ShellPalette
