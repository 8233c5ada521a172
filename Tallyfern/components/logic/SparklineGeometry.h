#pragma once

// The geometry of a sparkline: a series of values, one per slot, drawn as a smoothed line over an
// area that reaches down to zero. The horizontal scale runs from slot 0 to `totalSlots`, so a
// short series leaves the trailing side empty; the vertical scale runs from the smallest to the
// largest value with no margin. A series of equal values sits in the middle of the plot.
//
// The curve is a Catmull-Rom spline (a cardinal spline of tension 0.5) given as cubic Bézier
// segments; line and area use the same segments. Values are finite doubles (stored amounts turned
// into chart values by the caller).

#include <utility>
#include <vector>

namespace tallyfern {

struct SparklinePoint {
    int slot = 0;
    double value = 0;
};

struct PlotPoint {
    double x = 0;
    double y = 0; // from the top edge, as the painter measures
    friend bool operator==(const PlotPoint&, const PlotPoint&) = default;
};

struct CubicSegment {
    PlotPoint control1;
    PlotPoint control2;
    PlotPoint end;
};

struct SparklineGeometry {
    // 0...1 for no points.
    [[nodiscard]] static std::pair<double, double>
    valueDomain(const std::vector<SparklinePoint>& data);

    // The points in a plot of the given size, in the order of `data`.
    [[nodiscard]] static std::vector<PlotPoint> plotPoints(const std::vector<SparklinePoint>& data,
                                                           int totalSlots, double width,
                                                           double height);
    // The smoothed curve through the points, starting at the first one; empty below two points.
    [[nodiscard]] static std::vector<CubicSegment> curve(const std::vector<PlotPoint>& points);
    // Where zero lies, limited to the plot: the area is cut at the lower edge.
    [[nodiscard]] static double baselineY(const std::vector<SparklinePoint>& data, double height);
};

} // namespace tallyfern
