#pragma once

// Colours of the interface as plain sRGB values, so that blends and the colour of each choice are
// computed (and tested) without Qt. The widgets turn them into QColor.

#include "Model/Records/ColorSetting.h"

#include <vector>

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

// The faint fill behind panels, tiles and hovered controls: the text colour at this opacity.
inline constexpr double kFaintFillAlpha = 0.06;

// Contrast of text, as the accessibility guidelines measure it: the text is laid over the
// background by its alpha, and the ratio is (L1 + 0.05) / (L2 + 0.05) of the two relative
// luminances, 1 for equal colours and 21 for black on white. The background is taken as opaque.
inline constexpr double kMinimumTextContrast = 4.5;
inline constexpr double kMinimumLargeTextContrast = 3.0;
// Small anti-aliased glyphs draw lighter than their colour: colours chosen for text aim this much
// above the minimum, so that the drawn text still reaches it.
inline constexpr double kAntialiasingMargin = 1.0;
[[nodiscard]] Rgba composited(const Rgba& over, const Rgba& under);
[[nodiscard]] double relativeLuminance(const Rgba& color);
[[nodiscard]] double contrastRatio(const Rgba& text, const Rgba& background);
// The colour nearest to `color` (blended toward `toward`, usually the body text colour) whose
// contrast on every one of the backgrounds reaches `minimum`; `toward` itself when none short of
// it does.
[[nodiscard]] Rgba readableColor(const Rgba& color, const Rgba& toward,
                                 const std::vector<Rgba>& backgrounds,
                                 double minimum = kMinimumTextContrast);

} // namespace tallyfern
