#pragma once

// Where a value, a minimum and a target sit on the threshold bar, the bar's red-yellow-green
// gradient and the colour of the value's dot (red through yellow and green to blue).
//
// Positions are fractions of the bar's width, 0 at the leading end. The scale is the largest of
// target × 1.5, value × 1.1 and minimum × 2, so the target sits at two thirds or less and the
// value never at the very end; a scale of 1 or less leaves values as they are. Inputs are finite
// doubles: the bar draws illustrations, not amounts.

#include "Tallyfern/components/logic/InterfaceColor.h"

#include <array>

namespace tallyfern {

struct GradientStop {
    Rgba color;
    double location;
    friend bool operator==(const GradientStop&, const GradientStop&) = default;
};

struct ThresholdBarGeometry {
    double value = 0;
    double minimum = 0;
    double target = 0;
    double transitionWidth = 0;
    double nextOffset = 0;

    [[nodiscard]] double scale() const;
    // Clamped to 0...1.
    [[nodiscard]] double position(double x) const;
    [[nodiscard]] std::array<GradientStop, 6> barGradient() const;
    [[nodiscard]] Rgba valueColor() const;
};

} // namespace tallyfern
