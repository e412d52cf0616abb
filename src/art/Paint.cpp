/*
 * Works out the colour of a fill at a given point: the factories store two colours and the
 * geometry, and At turns a position into a fraction t from 0 to 1 for mixing them.
 */
#include "art/Paint.h"

#include <algorithm>

namespace truco::art {

Paint Paint::Linear(Vec from, Color a, Vec to, Color b) {
    Paint p(a);
    p._kind = Kind::Linear;
    p._b = b;
    p._p0 = from;
    p._p1 = to;
    return p;
}

Paint Paint::Radial(Vec centre, float radius, Color inner, Color outer) {
    Paint p(inner);
    p._kind = Kind::Radial;
    p._b = outer;
    p._p0 = centre;
    // Keeps At from dividing by zero when the radius is 0.
    p._radius = std::max(radius, 0.001f);
    return p;
}

Color Paint::At(float x, float y) const {
    switch (_kind) {
        case Kind::Solid:
            return _a;
        case Kind::Linear: {
            const Vec d = _p1 - _p0;
            // When both ends coincide d is zero; the floor keeps the division defined and t comes
            // out as 0.
            const float len2 = std::max(d.Dot(d), 1e-6f);
            // Projects the point onto the gradient line: from (0, 0) to (0, 10), y = 5 gives 50 /
            // 100 = 0.5 whatever x is.
            const float t = std::clamp((Vec{x, y} - _p0).Dot(d) / len2, 0.0f, 1.0f);
            return _a.Mix(_b, t);
        }
        case Kind::Radial: {
            const float t = std::clamp((Vec{x, y} - _p0).Length() / _radius, 0.0f, 1.0f);
            return _a.Mix(_b, t);
        }
    }
    return _a;
}

}  // namespace truco::art
