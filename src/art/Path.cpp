/*
 * Appends points to a single list and samples curves into short straight steps. A quadratic or
 * cubic piece starts from the last point stored, so calls must be chained in drawing order.
 */
#include "art/Path.h"

#include <cmath>

namespace truco::art {

// Adds a point just as LineTo does, so a second MoveTo carries on the same outline instead of
// opening a new one.
Path& Path::MoveTo(Vec p) {
    _points.push_back(p);
    return *this;
}

Path& Path::LineTo(Vec p) {
    _points.push_back(p);
    return *this;
}

Path& Path::QuadTo(Vec control, Vec end, int steps) {
    const Vec start = _points.empty() ? control : _points.back();
    // Starts at 1 because the previous point is already stored; at i = steps, t is 1 and the curve
    // lands on end.
    for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        const float u = 1 - t;
        _points.push_back(start * (u * u) + control * (2 * u * t) + end * (t * t));
    }
    return *this;
}

Path& Path::CubicTo(Vec c1, Vec c2, Vec end, int steps) {
    const Vec start = _points.empty() ? c1 : _points.back();
    for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        const float u = 1 - t;
        _points.push_back(start * (u * u * u) + c1 * (3 * u * u * t) + c2 * (3 * u * t * t) +
                          end * (t * t * t));
    }
    return *this;
}

Path& Path::ArcTo(Vec centre, float radius, float from, float to, int steps) {
    // Starts at 0, unlike the curves above, so the arc's own first point is added and a straight
    // edge joins it to what came before.
    for (int i = 0; i <= steps; ++i) {
        const float a = from + (to - from) * static_cast<float>(i) / static_cast<float>(steps);
        _points.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
    }
    return *this;
}

}  // namespace truco::art
