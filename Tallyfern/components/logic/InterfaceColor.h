#pragma once

// Colours of the interface as plain sRGB values, so that blends and the colour of each choice are
// computed (and tested) without Qt. The widgets turn them into QColor.

#include "Model/Records/ColorSetting.h"

namespace tallyfern {

struct Rgba {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

// The system colours the interface names, in their light-appearance sRGB values.
enum class SystemColor {
    red,
    orange,
    yellow,
    mint,
    green,
    teal,
    cyan,
    blue,
    indigo,
    purple,
    brown
};
[[nodiscard]] Rgba systemColor(SystemColor color);

// A colour choice as drawn: the system colour of that name, `primary` the label colour of the
// appearance (near black in light, white in dark), `black` black.
[[nodiscard]] Rgba colorOf(ColorSetting setting, ColorScheme scheme = ColorScheme::light);

// Component-wise blend in sRGB, alpha included. The fraction is clamped to 0...1; below 0 or not
// a number gives `from`.
[[nodiscard]] Rgba interpolatedColor(const Rgba& from, const Rgba& to, double fraction);

[[nodiscard]] Rgba withAlpha(Rgba color, double alpha);

} // namespace tallyfern
