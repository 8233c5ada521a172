/*
 * Computes interface colours on plain channel values: fixed palettes, blends and text contrast.
 * The contrast functions build on each other: contrastRatio lays the text over an opaque
 * background with composited and compares relative luminances, and readableColor repeats that
 * measurement along a blend until every background passes. Nothing here keeps state, so a result
 * depends on the arguments alone.
 */
#include "Tallyfern/components/logic/InterfaceColor.h"

#include <algorithm>
#include <cmath>

namespace tallyfern {

namespace {

constexpr Rgba rgb(int r, int g, int b) {
    // The divisor is a double because integer division would turn every channel below 255 into 0.
    return {r / 255.0, g / 255.0, b / 255.0, 1.0};
}

} // namespace

Rgba systemColor(SystemColor color) {
    switch (color) {
    case SystemColor::red:
        return rgb(255, 59, 48);
    case SystemColor::orange:
        return rgb(255, 149, 0);
    case SystemColor::yellow:
        return rgb(255, 204, 0);
    case SystemColor::mint:
        return rgb(0, 199, 190);
    case SystemColor::green:
        return rgb(52, 199, 89);
    case SystemColor::teal:
        return rgb(48, 176, 199);
    case SystemColor::cyan:
        return rgb(50, 173, 230);
    case SystemColor::blue:
        return rgb(0, 122, 255);
    case SystemColor::indigo:
        return rgb(88, 86, 214);
    case SystemColor::purple:
        return rgb(175, 82, 222);
    case SystemColor::brown:
        return rgb(162, 132, 94);
    }
    return rgb(0, 0, 0);
}

Rgba colorOf(ColorSetting setting, ColorScheme scheme) {
    switch (setting) {
    case ColorSetting::primary:
        // Only this choice depends on the scheme; the others, black included, are the same in
        // light and dark.
        return scheme == ColorScheme::dark ? rgb(255, 255, 255) : rgb(29, 29, 31);
    case ColorSetting::red:
        return systemColor(SystemColor::red);
    case ColorSetting::orange:
        return systemColor(SystemColor::orange);
    case ColorSetting::yellow:
        return systemColor(SystemColor::yellow);
    case ColorSetting::mint:
        return systemColor(SystemColor::mint);
    case ColorSetting::green:
        return systemColor(SystemColor::green);
    case ColorSetting::teal:
        return systemColor(SystemColor::teal);
    case ColorSetting::cyan:
        return systemColor(SystemColor::cyan);
    case ColorSetting::blue:
        return systemColor(SystemColor::blue);
    case ColorSetting::indigo:
        return systemColor(SystemColor::indigo);
    case ColorSetting::purple:
        return systemColor(SystemColor::purple);
    case ColorSetting::brown:
        return systemColor(SystemColor::brown);
    case ColorSetting::black:
        return rgb(0, 0, 0);
    }
    return rgb(0, 0, 0);
}

Rgba interpolatedColor(const Rgba& from, const Rgba& to, double fraction) {
    double t = fraction;
    // NaN needs its own test because it fails both comparisons and would otherwise spread into
    // every channel.
    if (std::isnan(t) || t < 0)
        t = 0;
    else if (t > 1)
        t = 1;
    auto mix = [t](double a, double b) { return a + (b - a) * t; };
    return {mix(from.red, to.red), mix(from.green, to.green), mix(from.blue, to.blue),
            mix(from.alpha, to.alpha)};
}

Rgba withAlpha(Rgba color, double alpha) {
    color.alpha = alpha;
    return color;
}

Rgba composited(const Rgba& over, const Rgba& under) {
    const double a = std::clamp(over.alpha, 0.0, 1.0);
    // Black at alpha 0.06 over white gives 0 * 0.06 + 1 * 0.94 = 0.94 per channel. The alpha of
    // the lower colour is ignored.
    auto mix = [a](double top, double bottom) { return top * a + bottom * (1 - a); };
    return {mix(over.red, under.red), mix(over.green, under.green), mix(over.blue, under.blue), 1};
}

double relativeLuminance(const Rgba& color) {
    // Undoes the sRGB transfer curve, which is linear near black and a power above that. The
    // weights below apply to linear light and add up to 1, so white gives 1 and black 0.
    auto linear = [](double channel) {
        const double c = std::clamp(channel, 0.0, 1.0);
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.red) + 0.7152 * linear(color.green) +
           0.0722 * linear(color.blue);
}

double contrastRatio(const Rgba& text, const Rgba& background) {
    const Rgba ground = withAlpha(background, 1);
    const double a = relativeLuminance(composited(text, ground));
    const double b = relativeLuminance(ground);
    // Taking the larger luminance first makes the ratio at least 1 whichever colour is lighter.
    // The 0.05 also keeps the divisor above zero on black: 1.05 / 0.05 = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

Rgba readableColor(const Rgba& color, const Rgba& toward, const std::vector<Rgba>& backgrounds,
                   double minimum) {
    auto passes = [&](const Rgba& candidate) {
        // With no backgrounds this holds at once, so the colour comes back unchanged.
        return std::ranges::all_of(backgrounds, [&](const Rgba& background) {
            return contrastRatio(candidate, background) >= minimum;
        });
    };
    const Rgba opaqueTarget = withAlpha(toward, 1);
    // Steps of 1/64 toward the target: fine enough that the result stays close to the colour.
    for (int step = 0; step <= 64; ++step) {
        // Step 16 is a fraction of 0.25, which takes a channel from 0.8 to 0.6 when the target is
        // 0. The steps are tried in order because contrast need not rise steadily: it can fall
        // first when the blend passes the background's own luminance. Alpha moves toward 1 as
        // well.
        const Rgba candidate = interpolatedColor(color, opaqueTarget, step / 64.0);
        if (passes(candidate)) {
            return candidate;
        }
    }
    // Reached when the target itself fails on some background, so the result can lie below the
    // minimum.
    return opaqueTarget;
}

} // namespace tallyfern
