/*
 * Maps sparkline values to plot coordinates and joins them with a smooth curve. The points and the
 * baseline take their scale from the same value domain, so they line up when given the same data
 * and height.
 */
#include "Tallyfern/components/logic/SparklineGeometry.h"

#include <algorithm>

namespace tallyfern {

namespace {

// The height of a value in a plot `height` high: the domain's low end at the bottom.
double yOf(double value, std::pair<double, double> domain, double height) {
    const auto [low, high] = domain;
    // Equal values leave no range to divide by, so a flat line runs at mid-height.
    if (high <= low)
        return height / 2;
    // With a domain of 10 to 30 and a height of 40, the value 15 lands at 30, since y grows
    // downwards.
    return height - (value - low) / (high - low) * height;
}

} // namespace

std::pair<double, double> SparklineGeometry::valueDomain(const std::vector<SparklinePoint>& data) {
    if (data.empty())
        return {0, 1};
    const auto [low, high] = std::minmax_element(
        data.begin(), data.end(), [](const auto& a, const auto& b) { return a.value < b.value; });
    return {low->value, high->value};
}

std::vector<PlotPoint> SparklineGeometry::plotPoints(const std::vector<SparklinePoint>& data,
                                                     int totalSlots, double width, double height) {
    const auto domain = valueDomain(data);
    std::vector<PlotPoint> points;
    points.reserve(data.size());
    for (const auto& point : data) {
        const double x = totalSlots > 0 ? point.slot * width / totalSlots : 0;
        points.push_back({x, yOf(point.value, domain, height)});
    }
    return points;
}

std::vector<CubicSegment> SparklineGeometry::curve(const std::vector<PlotPoint>& points) {
    std::vector<CubicSegment> segments;
    if (points.size() < 2)
        return segments;
    const auto at = [&](std::ptrdiff_t i) {
        // Past either end the nearest point is repeated, so the first and last segments also have
        // four points.
        return points[static_cast<std::size_t>(
            std::clamp<std::ptrdiff_t>(i, 0, static_cast<std::ptrdiff_t>(points.size()) - 1))];
    };
    for (std::ptrdiff_t i = 0; i + 1 < static_cast<std::ptrdiff_t>(points.size()); ++i) {
        const PlotPoint p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
        // Each control point lies a sixth of the distance between its end point's neighbours away,
        // giving adjoining segments the same direction where they meet.
        segments.push_back({{p1.x + (p2.x - p0.x) / 6, p1.y + (p2.y - p0.y) / 6},
                            {p2.x - (p3.x - p1.x) / 6, p2.y - (p3.y - p1.y) / 6},
                            p2});
    }
    return segments;
}

double SparklineGeometry::baselineY(const std::vector<SparklinePoint>& data, double height) {
    // Zero outside the domain is held to the nearer edge: values from 10 to 30 put the baseline at
    // the bottom.
    return std::clamp(yOf(0, valueDomain(data), height), 0.0, height);
}

} // namespace tallyfern
