/*
 * Computes all the numbers needed to draw the ring from one fraction and the space offered,
 * splitting a fraction above 1 into a full main arc and a second lap.
 */
#include "Tallyfern/components/logic/ProgressRingGeometry.h"

#include <algorithm>

namespace tallyfern {

ProgressRingGeometry ProgressRingGeometry::make(double fraction, std::optional<double> lineWidth,
                                                double shadowThreshold, double width,
                                                double height) {
    ProgressRingGeometry ring;
    ring.diameter = std::max(0.0, std::min(width, height));
    ring.lineWidth = lineWidth.value_or(0.15 * ring.diameter);
    ring.centerX = width / 2;
    ring.centerY = height / 2;

    const double overflow = std::clamp(fraction - 1, 0.0, 1.0);
    ring.mainArcEnd = std::clamp(fraction, 0.0, 1.0);
    if (fraction > 1) {
        ring.hasSecondLap = true;
        ring.secondLapEnd = overflow;
        // The start of the gradient fades as the second lap grows: 1.4 gives 0.3, and from 1.7 on
        // it stays at 0.15.
        ring.gradientStartOpacity = std::max(0.15, 0.5 - (fraction - 1) / 2);
        ring.gradientEnd = 1;
    } else {
        ring.gradientStartOpacity = 0.5;
        ring.gradientEnd = std::max(0.0, fraction);
    }
    ring.hasTipShadow = fraction > shadowThreshold;
    // On the second lap the tip follows the overflow: 1.25 puts it at 0.25.
    ring.tipPosition = fraction <= 1 ? fraction : overflow;
    return ring;
}

} // namespace tallyfern
