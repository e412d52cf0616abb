#pragma once

#include <vector>

#include "art/Vec.h"

namespace truco::art {

// An outline made of straight and curved pieces, flattened into points as it is built, so
// that the canvas only ever fills polygons.
class Path {
  public:
    Path& MoveTo(Vec p);
    Path& LineTo(Vec p);
    Path& QuadTo(Vec control, Vec end, int steps = 12);
    Path& CubicTo(Vec c1, Vec c2, Vec end, int steps = 16);
    // An arc around centre from one angle to another (radians, clockwise on screen).
    Path& ArcTo(Vec centre, float radius, float from, float to, int steps = 16);

    const std::vector<Vec>& Points() const { return _points; }

  private:
    std::vector<Vec> _points;
};

}  // namespace truco::art
