#include "Tallyfern/components/logic/ReadableFadeOpacity.h"

#include <algorithm>

namespace tallyfern {

double readableFadeOpacity(const Rgba& color, const Rgba& base, const Rgba& under,
                           double opacity, double floor) {
    opacity = std::clamp(opacity, 0.0, 1.0);
    const double unfaded = contrastRatio(color, base);
    if (opacity >= 1 || unfaded < kMinimumTextContrast) {
        return opacity;
    }
    const double wanted = std::min(unfaded, floor);
    const Rgba fadedBase = composited(withAlpha(base, opacity), under);
    auto reads = [&](double alpha) {
        return contrastRatio(composited(withAlpha(color, alpha), under), fadedBase) >= wanted;
    };
    if (reads(opacity)) {
        return opacity;
    }
    // The contrast grows with the colour's share: halve the interval to the least share that
    // reads, to a 256th (a pixel's alpha step).
    double low = opacity;
    double high = 1;
    while (high - low > 1.0 / 256) {
        const double middle = (low + high) / 2;
        (reads(middle) ? high : low) = middle;
    }
    return high;
}

} // namespace tallyfern
