#pragma once

#include <cmath>

namespace truco::art {

// A point or a direction on the canvas, in pixels, y growing downwards.
struct Vec {
    float x = 0;
    float y = 0;

    friend Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec operator*(Vec a, float s) { return {a.x * s, a.y * s}; }
    friend Vec operator*(float s, Vec a) { return {a.x * s, a.y * s}; }
    float Dot(Vec o) const { return x * o.x + y * o.y; }
    float Length() const { return std::sqrt(x * x + y * y); }
    Vec Rotated(float radians) const {
        const float c = std::cos(radians);
        const float s = std::sin(radians);
        return {x * c - y * s, x * s + y * c};
    }
};

}  // namespace truco::art
