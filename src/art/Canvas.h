#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <span>
#include <vector>

#include "art/Color.h"
#include "art/Paint.h"
#include "art/Path.h"
#include "art/Rect.h"
#include "art/Vec.h"
#include "engine/Image.h"

namespace truco::art {

// A picture being drawn. Every shape is filled through its signed distance (negative inside),
// which gives one pixel of anti-aliasing on every edge for free. Pixels are kept as
// premultiplied floats so that layers blend without fringes; ToImage hands the result over
// as straight 8-bit RGBA.
class Canvas {
  public:
    Canvas(int width, int height);

    int Width() const { return _width; }
    int Height() const { return _height; }
    Vec Centre() const { return {static_cast<float>(_width) / 2, static_cast<float>(_height) / 2}; }

    void Clear(Color c);
    void FillCircle(Vec c, float r, const Paint& paint);
    void StrokeCircle(Vec c, float r, float width, const Paint& paint);
    void FillEllipse(Vec c, float rx, float ry, const Paint& paint);
    void FillRoundRect(Rect r, float radius, const Paint& paint);
    void StrokeRoundRect(Rect r, float radius, float width, const Paint& paint);
    void FillPolygon(std::span<const Vec> points, const Paint& paint);
    void FillPath(const Path& path, const Paint& paint) { FillPolygon(path.Points(), paint); }
    void StrokeLine(Vec a, Vec b, float width, const Paint& paint);
    void StrokePolyline(std::span<const Vec> points, float width, const Paint& paint,
                        bool closed = false);
    void StrokePath(const Path& path, float width, const Paint& paint, bool closed = false) {
        StrokePolyline(path.Points(), width, paint, closed);
    }
    // A ring sector between two radii and two angles (radians, clockwise from +x).
    void FillArcBand(Vec c, float inner, float outer, float from, float to, const Paint& paint);

    // Lays another canvas over this one at an integer offset, optionally turned half round
    // (the lower index of a card) and faded.
    void Composite(const Canvas& src, int left, int top, bool halfTurn = false, float opacity = 1);
    // Lays another canvas over this one centred at c, scaled and turned, sampled bilinearly.
    void Draw(const Canvas& src, Vec c, float scale, float angle, float opacity = 1);
    // Multiplies every pixel's alpha: cuts the picture to a shape drawn on `mask`.
    void KeepInside(const Canvas& mask);

    engine::Image ToImage() const;
    static Canvas FromImage(const engine::Image& image);
    // A one-colour picture whose alpha is `coverage` (row by row, width * height values).
    static Canvas FromCoverage(int width, int height, std::span<const float> coverage, Color c);
    float AlphaAt(int x, int y) const { return At(x, y)[3]; }

    // Fills the pixels of `bounds` whose distance, sdf(x, y) at the pixel centre, is below
    // half a pixel; partial coverage at the edge.
    template <class Sdf>
    void FillSdf(Rect bounds, Sdf&& sdf, const Paint& paint) {
        const int x0 = std::max(0, static_cast<int>(std::floor(bounds.x - 1)));
        const int y0 = std::max(0, static_cast<int>(std::floor(bounds.y - 1)));
        const int x1 = std::min(_width, static_cast<int>(std::ceil(bounds.Right() + 1)));
        const int y1 = std::min(_height, static_cast<int>(std::ceil(bounds.Bottom() + 1)));
        FillSdfPixels(x0, y0, x1, y1, sdf, paint);
    }

    // The same over the pixel columns [x0, x1) and rows [y0, y1), already clipped.
    template <class Sdf>
    void FillSdfPixels(int x0, int y0, int x1, int y1, Sdf&& sdf, const Paint& paint) {
        const bool solid = paint.IsSolid();
        const Color flat = paint.At(0, 0);
        for (int y = y0; y < y1; ++y) {
            const float py = static_cast<float>(y) + 0.5f;
            for (int x = x0; x < x1; ++x) {
                const float px = static_cast<float>(x) + 0.5f;
                const float coverage = std::clamp(0.5f - sdf(px, py), 0.0f, 1.0f);
                if (coverage > 0) {
                    Blend(x, y, solid ? flat : paint.At(px, py), coverage);
                }
            }
        }
    }

  private:
    void Blend(int x, int y, Color c, float coverage) {
        float* p = &_px[(static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) +
                         static_cast<std::size_t>(x)) *
                        4];
        const float a = c.a * coverage;
        const float keep = 1 - a;
        p[0] = c.r * a + p[0] * keep;
        p[1] = c.g * a + p[1] * keep;
        p[2] = c.b * a + p[2] * keep;
        p[3] = a + p[3] * keep;
    }
    void BlendPremultiplied(int x, int y, const float* s, float opacity);
    // Calls row(y, centre y, coverage) for every row of bounds, then blends the coverage the
    // row left in the buffer (one value a column).
    void CoverRows(Rect bounds, const std::function<void(int, float, std::vector<float>&)>& row,
                   const Paint& paint);
    const float* At(int x, int y) const {
        return &_px[(static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) +
                     static_cast<std::size_t>(x)) *
                    4];
    }

    int _width;
    int _height;
    std::vector<float> _px;
};

}  // namespace truco::art
