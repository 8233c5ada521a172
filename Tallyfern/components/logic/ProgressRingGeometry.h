#pragma once

// The geometry of the progress ring: a fraction drawn as an arc on a faint track, a second lap for
// fractions above 1, and a shadowed dot at the tip once the fraction passes a threshold.
//
// Angles are fractions of a full turn, clockwise from 12 o'clock. The ring takes the largest
// square of the space offered, centred; its line is `lineWidth` thick or 0.15 of the diameter.

#include <optional>

namespace tallyfern {

struct ProgressRingGeometry {
    double diameter = 0;
    double lineWidth = 0;
    double centerX = 0;
    double centerY = 0;
    // The main arc runs from 0 to this turn, 0...1.
    double mainArcEnd = 0;
    // The gradient of the main arc: from the colour at this opacity to the full colour, ending at
    // `gradientEnd` turns.
    double gradientStartOpacity = 0.5;
    double gradientEnd = 0;
    bool hasSecondLap = false;
    double secondLapEnd = 0;
    bool hasTipShadow = false;
    double tipPosition = 0;

    [[nodiscard]] static ProgressRingGeometry make(double fraction, std::optional<double> lineWidth,
                                                   double shadowThreshold, double width,
                                                   double height);
};

} // namespace tallyfern
