/*
 * Turns a value, a minimum and a target into positions and colours. Positions and gradient stops
 * are all divided by scale(), while valueColor() compares the raw amounts.
 */
#include "Tallyfern/components/logic/ThresholdBarGeometry.h"

#include <algorithm>

namespace tallyfern {

double ThresholdBarGeometry::scale() const {
    return std::max({target * 1.5, value * 1.1, minimum * 2});
}

double ThresholdBarGeometry::position(double x) const {
    const double s = scale();
    // Also keeps a scale of zero out of the division.
    const double raw = s > 1 ? x / s : x;
    return std::clamp(raw, 0.0, 1.0);
}

std::array<GradientStop, 6> ThresholdBarGeometry::barGradient() const {
    const Rgba red = systemColor(SystemColor::red);
    const Rgba yellow = systemColor(SystemColor::yellow);
    const Rgba green = systemColor(SystemColor::green);
    const double s1 = position(minimum);
    // Each stop is at least the one before, so close thresholds collapse the yellow band instead
    // of reversing it: minimum 40, target 50, width 10 and value 0 give scale 80 and put s2, s3
    // and s4 at 0.625.
    const double s2 = std::max(s1, position(minimum + transitionWidth));
    const double s3 = std::max(s2, position(target - transitionWidth));
    const double s4 = std::max(s3, position(target));
    return {{{red, 0}, {red, s1}, {yellow, s2}, {yellow, s3}, {green, s4}, {green, 1}}};
}

Rgba ThresholdBarGeometry::valueColor() const {
    const Rgba red = systemColor(SystemColor::red);
    const Rgba yellow = systemColor(SystemColor::yellow);
    const Rgba green = systemColor(SystemColor::green);
    const Rgba blue = systemColor(SystemColor::blue);
    const double v = value, m = minimum, t = target, w = transitionWidth, n = nextOffset;
    // Tested from the top down; with a width of zero every blend below is unreachable, so none
    // divides by zero.
    if (v >= t + n + w)
        return blue;
    if (v > t + n)
        return interpolatedColor(green, blue, (v - (t + n)) / w);
    if (v >= t)
        return green;
    if (v > t - w)
        return interpolatedColor(yellow, green, (v - (t - w)) / w);
    if (v > m + w)
        return yellow;
    if (v > m)
        return interpolatedColor(red, yellow, (v - m) / w);
    return red;
}

} // namespace tallyfern
