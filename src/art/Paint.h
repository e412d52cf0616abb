#pragma once

#include "art/Color.h"
#include "art/Vec.h"

namespace truco::art {

// What fills a shape: one colour, a linear gradient between two points, or a radial gradient
// from a centre outwards. Gradients clamp beyond their ends.
class Paint {
  public:
    Paint(Color solid) : _kind(Kind::Solid), _a(solid), _b(solid) {}  // NOLINT: a colour is a paint

    static Paint Linear(Vec from, Color a, Vec to, Color b);
    static Paint Vertical(float top, Color a, float bottom, Color b) {
        return Linear({0, top}, a, {0, bottom}, b);
    }
    static Paint Radial(Vec centre, float radius, Color inner, Color outer);

    bool IsSolid() const { return _kind == Kind::Solid; }
    Color At(float x, float y) const;

  private:
    enum class Kind { Solid, Linear, Radial };
    Kind _kind;
    Color _a;
    Color _b;
    Vec _p0{};
    Vec _p1{};
    float _radius = 1;
};

}  // namespace truco::art
