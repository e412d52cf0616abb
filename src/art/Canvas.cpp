/*
 * Draws antialiased shapes into a float RGBA buffer and converts that buffer to and from 8-bit
 * images. Colours are stored multiplied by their alpha, which lets blending, masking and
 * resampling work by plain sums and scaling; only ToImage divides the alpha out again. Circles,
 * ellipses and round rectangles hand a signed distance function, negative inside, to the FillSdf
 * helpers. Polygons, lines and arc bands go through CoverRows, which asks a callback for one row
 * of coverage at a time and then blends it. Shapes land in call order, later ones over earlier
 * ones.
 */
#include "art/Canvas.h"

#include <array>
#include <numbers>

namespace truco::art {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Projects p onto the line through a and b and clamps the result to the segment, so beyond an end
// the distance is to that end point. This is what gives strokes round caps. When a equals b, len2
// is zero; h then stays 0 and the result is the distance to a.
float SegmentDistance(Vec p, Vec a, Vec b) {
    const Vec pa = p - a;
    const Vec ba = b - a;
    const float len2 = ba.Dot(ba);
    const float h = len2 > 0 ? std::clamp(pa.Dot(ba) / len2, 0.0f, 1.0f) : 0.0f;
    return (pa - ba * h).Length();
}

// Points must not be empty, since the first one seeds all four limits. The margin is added on both
// sides, hence twice in the width and height.
Rect BoundsOf(std::span<const Vec> points, float margin) {
    float minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
    for (Vec p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX - margin, minY - margin, maxX - minX + 2 * margin, maxY - minY + 2 * margin};
}

// Signed distance to the outline: negative inside, zero on it, positive outside. The radius is
// capped at half the shorter side. For a 100 x 60 rectangle with radius 12, the centre gives qx =
// -38 and qy = -18, so the result is -18 - 12 = -30, the distance to the nearer long edge.
float RoundRectDistance(Vec p, Rect r, float radius) {
    const Vec c = r.Centre();
    radius = std::min({radius, r.w / 2, r.h / 2});
    const float qx = std::abs(p.x - c.x) - (r.w / 2 - radius);
    const float qy = std::abs(p.y - c.y) - (r.h / 2 - radius);
    const float outside = Vec{std::max(qx, 0.0f), std::max(qy, 0.0f)}.Length();
    // Outside a corner the first term measures to the corner's centre; inside the straight parts
    // it is zero and the larger of qx and qy, the nearest side, takes over.
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

}  // namespace

// Negative sizes become 0 before the casts, as a negative int cast to size_t would ask for a huge
// buffer. The buffer's size is read from _width and _height, so both have to be initialised before
// _px. A new canvas is fully transparent.
Canvas::Canvas(int width, int height)
    : _width(std::max(width, 0)),
      _height(std::max(height, 0)),
      _px(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height) * 4, 0.0f) {}

// Replaces every pixel rather than blending, so a translucent colour leaves the canvas translucent
// whatever was there before.
void Canvas::Clear(Color c) {
    for (std::size_t i = 0; i < _px.size(); i += 4) {
        _px[i] = c.r * c.a;
        _px[i + 1] = c.g * c.a;
        _px[i + 2] = c.b * c.a;
        _px[i + 3] = c.a;
    }
}

void Canvas::FillCircle(Vec c, float r, const Paint& paint) {
    FillSdf(
        Rect::Centred(c, 2 * r, 2 * r),
        [c, r](float x, float y) {
            return (Vec{x, y} - c).Length() - r;
        },
        paint);
}

void Canvas::StrokeCircle(Vec c, float r, float width, const Paint& paint) {
    const float half = width / 2;
    FillSdf(
        Rect::Centred(c, 2 * (r + half), 2 * (r + half)),
        [c, r, half](float x, float y) {
            // The line straddles the circle, half its width on each side. With r = 10 and width 4,
            // a point 11 from the centre gives 1 - 2 = -1 (painted) and one at 13 gives 3 - 2 = 1
            // (outside).
            return std::abs((Vec{x, y} - c).Length() - r) - half;
        },
        paint);
}

void Canvas::FillEllipse(Vec c, float rx, float ry, const Paint& paint) {
    // Distance estimate of an ellipse: exact on the axes, close enough elsewhere for a
    // one-pixel edge.
    FillSdf(
        Rect::Centred(c, 2 * rx, 2 * ry),
        [c, rx, ry](float x, float y) {
            const Vec p = Vec{x, y} - c;
            const float k0 = Vec{p.x / rx, p.y / ry}.Length();
            const float k1 = Vec{p.x / (rx * rx), p.y / (ry * ry)}.Length();
            // At the exact centre k0 and k1 are both zero, so the quotient is undefined; the
            // shorter radius, negated, stands in as the depth there.
            return k1 > 0 ? k0 * (k0 - 1) / k1 : -std::min(rx, ry);
        },
        paint);
}

// Round rectangles cover whole cards and panels: only the pixels near the outline need the
// distance; the rest is inside (or, for a stroke, untouched) and is filled or skipped at once.
void Canvas::FillRoundRect(Rect r, float radius, const Paint& paint) {
    const auto sdf = [r, radius](float x, float y) { return RoundRectDistance({x, y}, r, radius); };
    const int x0 = std::max(0, static_cast<int>(std::floor(r.x - 1)));
    const int y0 = std::max(0, static_cast<int>(std::floor(r.y - 1)));
    const int x1 = std::min(_width, static_cast<int>(std::ceil(r.Right() + 1)));
    const int y1 = std::min(_height, static_cast<int>(std::ceil(r.Bottom() + 1)));
    // Has to match the cap inside RoundRectDistance, or the core could reach into the curve of a
    // corner.
    const float corner = std::min({radius, r.w / 2, r.h / 2});
    // Rows and columns whose pixels lie a whole pixel inside every edge and corner.
    const int coreY0 = std::clamp(static_cast<int>(std::ceil(r.y + corner + 1)), y0, y1);
    // Clamping from coreY0 gives a rectangle too low for a core an empty one instead of an
    // inverted one. For x 10, y 10, 100 x 60 with radius 12 on a large enough canvas, the core is
    // rows 23 to 56 and columns 11 to 108.
    const int coreY1 =
        std::clamp(static_cast<int>(std::floor(r.Bottom() - corner - 1)), coreY0, y1);
    const int coreX0 = std::clamp(static_cast<int>(std::ceil(r.x + 1)), x0, x1);
    const int coreX1 = std::clamp(static_cast<int>(std::floor(r.Right() - 1)), coreX0, x1);
    // Top and bottom bands take the full width, the side bands just the core's rows. The four and
    // the core share no pixel, which matters because a translucent paint blended twice would show
    // as a darker or denser seam.
    FillSdfPixels(x0, y0, x1, coreY0, sdf, paint);
    FillSdfPixels(x0, coreY1, x1, y1, sdf, paint);
    FillSdfPixels(x0, coreY0, coreX0, coreY1, sdf, paint);
    FillSdfPixels(coreX1, coreY0, x1, coreY1, sdf, paint);
    const bool solid = paint.IsSolid();
    const Color flat = paint.At(0, 0);
    for (int y = coreY0; y < coreY1; ++y) {
        const float py = static_cast<float>(y) + 0.5f;
        for (int x = coreX0; x < coreX1; ++x) {
            // Gradients are sampled at the pixel centre, like the distances, so the core meets the
            // bands without a step in colour.
            Blend(x, y, solid ? flat : paint.At(static_cast<float>(x) + 0.5f, py), 1);
        }
    }
}

void Canvas::StrokeRoundRect(Rect r, float radius, float width, const Paint& paint) {
    const float half = width / 2;
    const auto sdf = [r, radius, half](float x, float y) {
        // Taking the absolute distance turns the filled shape into a line centred on its outline,
        // half the width on either side.
        return std::abs(RoundRectDistance({x, y}, r, radius)) - half;
    };
    const Rect outer = r.Inset(-half);
    const int x0 = std::max(0, static_cast<int>(std::floor(outer.x - 1)));
    const int y0 = std::max(0, static_cast<int>(std::floor(outer.y - 1)));
    const int x1 = std::min(_width, static_cast<int>(std::ceil(outer.Right() + 1)));
    const int y1 = std::min(_height, static_cast<int>(std::ceil(outer.Bottom() + 1)));
    const float corner = std::min({radius, r.w / 2, r.h / 2});
    // The hollow middle, more than a pixel inside the line everywhere, is left alone.
    const float reach = half + 1;
    // Rows must clear both the corner's curve and the line itself, so the larger of the two
    // counts. With y = 10, height 60, radius 12 and width 4, reach is 3 and the hole runs over
    // rows 22 to 57; a radius of 0 would start it at row 13.
    const int holeY0 =
        std::clamp(static_cast<int>(std::ceil(r.y + std::max(corner, reach))), y0, y1);
    const int holeY1 =
        std::clamp(static_cast<int>(std::floor(r.Bottom() - std::max(corner, reach))), holeY0, y1);
    const int holeX0 = std::clamp(static_cast<int>(std::ceil(r.x + reach)), x0, x1);
    const int holeX1 = std::clamp(static_cast<int>(std::floor(r.Right() - reach)), holeX0, x1);
    // Same split as in FillRoundRect, with no overlap between bands, but the middle rectangle is
    // never visited.
    FillSdfPixels(x0, y0, x1, holeY0, sdf, paint);
    FillSdfPixels(x0, holeY1, x1, y1, sdf, paint);
    FillSdfPixels(x0, holeY0, holeX0, holeY1, sdf, paint);
    FillSdfPixels(holeX1, holeY0, x1, holeY1, sdf, paint);
}

// Polygons and strokes are filled row by row: only the edges that come within a pixel of a
// row are looked at, and each only over the columns it can reach, so a curve of many points
// costs little more than a triangle.
namespace {

// A segment with its vertical extent worked out once, so that each row can reject it with two
// comparisons.
struct Edge {
    Vec a, b;
    float yMin, yMax;
};

// A closed outline gets one more edge, from the last point back to the first, through the modulo.
// An open one needs at least one point, because n - 1 would wrap around at zero; both callers
// return early on short input.
std::vector<Edge> EdgesOf(std::span<const Vec> points, bool closed) {
    std::vector<Edge> edges;
    const std::size_t n = points.size();
    const std::size_t count = closed ? n : n - 1;
    edges.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const Vec a = points[i];
        const Vec b = points[(i + 1) % n];
        edges.push_back({a, b, std::min(a.y, b.y), std::max(a.y, b.y)});
    }
    return edges;
}

// Columns [x0, x1) where the edge passes within `reach` of row centre py.
std::pair<int, int> ColumnsNear(const Edge& e, float py, float reach, int limit) {
    // Callers must already have skipped rows farther than reach from the edge; otherwise the
    // clipped range below would be inverted.
    float lo = py - reach;
    float hi = py + reach;
    float xa, xb;
    // A level edge would divide by almost zero below, and any part of it may be near the row, so
    // its whole x range is taken.
    if (e.yMax - e.yMin < 1e-4f) {
        xa = std::min(e.a.x, e.b.x);
        xb = std::max(e.a.x, e.b.x);
    } else {
        // Just the piece of the edge between lo and hi can be near this row, so its x range,
        // widened by reach, bounds the columns. For (0, 0) to (10, 10) with py = 4.5 and reach 1,
        // the piece spans x 3.5 to 5.5, giving columns 2 to 7.
        lo = std::max(lo, e.yMin);
        hi = std::min(hi, e.yMax);
        const float t0 = (lo - e.a.y) / (e.b.y - e.a.y);
        const float t1 = (hi - e.a.y) / (e.b.y - e.a.y);
        const float x0 = e.a.x + (e.b.x - e.a.x) * t0;
        const float x1 = e.a.x + (e.b.x - e.a.x) * t1;
        xa = std::min(x0, x1);
        xb = std::max(x0, x1);
    }
    const int c0 = std::max(0, static_cast<int>(std::floor(xa - reach)));
    const int c1 = std::min(limit, static_cast<int>(std::ceil(xb + reach)) + 1);
    return {c0, c1};
}

}  // namespace

// The callback receives the row number, the y of its pixel centres and a buffer indexed by canvas
// column, not by offset from the bounds. It raises or lowers coverage there; blending happens once
// per pixel afterwards, so overlapping edges of one shape do not accumulate paint.
void Canvas::CoverRows(Rect bounds, const std::function<void(int, float, std::vector<float>&)>& row,
                       const Paint& paint) {
    const int y0 = std::max(0, static_cast<int>(std::floor(bounds.y - 1)));
    const int y1 = std::min(_height, static_cast<int>(std::ceil(bounds.Bottom() + 1)));
    const int x0 = std::max(0, static_cast<int>(std::floor(bounds.x - 1)));
    const int x1 = std::min(_width, static_cast<int>(std::ceil(bounds.Right() + 1)));
    // Nothing to draw beside the canvas, and the fill below needs a range that is not inverted.
    if (x0 >= x1) {
        return;
    }
    std::vector<float> cov(static_cast<std::size_t>(_width));
    const bool solid = paint.IsSolid();
    // A solid paint is evaluated once here; other paints are evaluated per covered pixel.
    const Color flat = paint.At(0, 0);
    for (int y = y0; y < y1; ++y) {
        std::fill(cov.begin() + x0, cov.begin() + x1, 0.0f);
        const float py = static_cast<float>(y) + 0.5f;
        row(y, py, cov);
        for (int x = x0; x < x1; ++x) {
            const float c = cov[static_cast<std::size_t>(x)];
            if (c > 0) {
                Blend(x, y, solid ? flat : paint.At(static_cast<float>(x) + 0.5f, py),
                      std::min(c, 1.0f));
            }
        }
    }
}

void Canvas::FillPolygon(std::span<const Vec> points, const Paint& paint) {
    if (points.size() < 3) {
        return;
    }
    const std::vector<Edge> edges = EdgesOf(points, true);
    std::vector<float> crossings;
    // Kept apart from the coverage, because earlier edges change the coverage and it then no
    // longer tells which side of the outline a pixel is on.
    std::vector<char> inside(static_cast<std::size_t>(_width));
    const int width = _width;
    CoverRows(
        BoundsOf(points, 0),
        [&](int, float py, std::vector<float>& cov) {
            crossings.clear();
            for (const Edge& e : edges) {
                // The comparison is strict on one side, so a vertex exactly on the row is not
                // counted twice where the outline passes through it, and level edges never count.
                // This also rules out a zero divisor and, the outline being closed, keeps the
                // number of crossings even.
                if ((e.a.y > py) != (e.b.y > py)) {
                    crossings.push_back(e.a.x + (py - e.a.y) * (e.b.x - e.a.x) / (e.b.y - e.a.y));
                }
            }
            std::sort(crossings.begin(), crossings.end());
            // Even-odd spans between crossings are inside.
            std::fill(inside.begin(), inside.end(), 0);
            for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) {
                // Rounds to the first pixel whose centre is at or past the crossing. Crossings at
                // 2.3 and 6.7 give from = 2 and to = 7, so pixels with centres 2.5 to 6.5 are
                // inside.
                const int from = std::max(0, static_cast<int>(std::ceil(crossings[k] - 0.5f)));
                const int to =
                    std::min(width, static_cast<int>(std::ceil(crossings[k + 1] - 0.5f)));
                for (int x = from; x < to; ++x) {
                    inside[static_cast<std::size_t>(x)] = 1;
                    cov[static_cast<std::size_t>(x)] = 1;
                }
            }
            for (const Edge& e : edges) {
                if (py < e.yMin - 1 || py > e.yMax + 1) {
                    continue;
                }
                const auto [c0, c1] = ColumnsNear(e, py, 1, width);
                for (int x = c0; x < c1; ++x) {
                    const float d = SegmentDistance({static_cast<float>(x) + 0.5f, py}, e.a, e.b);
                    if (d >= 1) {
                        continue;
                    }
                    float& c = cov[static_cast<std::size_t>(x)];
                    // Softens the edge over one pixel: on the outline coverage is 0.5, and at d =
                    // 0.2 it is 0.7 inside and 0.3 outside. Minimum and maximum let the nearest
                    // edge decide, whatever order the edges come in.
                    c = inside[static_cast<std::size_t>(x)] ? std::min(c, 0.5f + d)
                                                            : std::max(c, 0.5f - d);
                }
            }
        },
        paint);
}

void Canvas::StrokeLine(Vec a, Vec b, float width, const Paint& paint) {
    const std::array<Vec, 2> pts = {a, b};
    StrokePolyline(pts, width, paint, false);
}

void Canvas::StrokePolyline(std::span<const Vec> points, float width, const Paint& paint,
                            bool closed) {
    if (points.size() < 2) {
        return;
    }
    const float half = width / 2;
    // The distance at which coverage falls to zero, used for both the row test and the columns so
    // that no partly covered pixel is missed.
    const float reach = half + 0.5f;
    const std::vector<Edge> edges = EdgesOf(points, closed);
    const int limit = _width;
    // The union of the segments' capsules: a pixel takes its best coverage, so joints are
    // not painted twice.
    CoverRows(
        BoundsOf(points, half),
        [&](int, float py, std::vector<float>& cov) {
            for (const Edge& e : edges) {
                if (py < e.yMin - reach || py > e.yMax + reach) {
                    continue;
                }
                const auto [c0, c1] = ColumnsNear(e, py, reach, limit);
                for (int x = c0; x < c1; ++x) {
                    const float d = SegmentDistance({static_cast<float>(x) + 0.5f, py}, e.a, e.b);
                    float& c = cov[static_cast<std::size_t>(x)];
                    // For width 4, coverage is full up to d = 1.5, half at d = 2 and gone at d =
                    // 2.5.
                    c = std::max(c, std::clamp(half + 0.5f - d, 0.0f, 1.0f));
                }
            }
        },
        paint);
}

// Builds one closed outline and fills it as a polygon. The inner arc runs backwards, from to to
// from, so that the two ends join with short straight sides; run the same way round, the joins
// would cut across the band.
void Canvas::FillArcBand(Vec c, float inner, float outer, float from, float to,
                         const Paint& paint) {
    Path band;
    // The curve is approximated by 24 steps per half turn, with at least 4 for short arcs. The
    // absolute value allows arcs that run in either direction.
    const int steps = std::max(4, static_cast<int>(std::abs(to - from) / kPi * 24));
    band.ArcTo(c, outer, from, to, steps);
    Path back;
    back.ArcTo(c, inner, to, from, steps);
    std::vector<Vec> pts = band.Points();
    pts.insert(pts.end(), back.Points().begin(), back.Points().end());
    FillPolygon(pts, paint);
}

// Lays s over the pixel. s is four floats with colour already multiplied by alpha, so opacity
// scales all of them alike. A source alpha of 0.5 at opacity 0.5 adds 0.25 and keeps 0.75 of what
// was there. The coordinates are not checked; callers clip first.
void Canvas::BlendPremultiplied(int x, int y, const float* s, float opacity) {
    float* p = &_px[(static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) +
                     static_cast<std::size_t>(x)) *
                    4];
    const float keep = 1 - s[3] * opacity;
    for (int i = 0; i < 4; ++i) {
        p[i] = s[i] * opacity + p[i] * keep;
    }
}

// Copies pixel for pixel with the top left corner at (left, top), which may be off the canvas;
// what falls outside is skipped.
void Canvas::Composite(const Canvas& src, int left, int top, bool halfTurn, float opacity) {
    for (int sy = 0; sy < src._height; ++sy) {
        const int y = top + sy;
        if (y < 0 || y >= _height) {
            continue;
        }
        for (int sx = 0; sx < src._width; ++sx) {
            const int x = left + sx;
            if (x < 0 || x >= _width) {
                continue;
            }
            // A half turn needs no resampling: reading from the opposite corner is enough. In a 4
            // x 3 source, (0, 0) reads (3, 2).
            const float* s =
                halfTurn ? src.At(src._width - 1 - sx, src._height - 1 - sy) : src.At(sx, sy);
            if (s[3] > 0) {
                BlendPremultiplied(x, y, s, opacity);
            }
        }
    }
}

// Places the source's centre at c, scaled and turned. It walks the destination and maps each pixel
// back into the source, so enlarging leaves no holes. Scale must not be zero, as the mapping
// divides by it.
void Canvas::Draw(const Canvas& src, Vec c, float scale, float angle, float opacity) {
    const float hw = static_cast<float>(src._width) * scale / 2;
    const float hh = static_cast<float>(src._height) * scale / 2;
    // Half the scaled diagonal covers the source at any angle; the extra pixel leaves room for the
    // soft border.
    const float reach = std::sqrt(hw * hw + hh * hh) + 1;
    const int x0 = std::max(0, static_cast<int>(c.x - reach));
    const int x1 = std::min(_width, static_cast<int>(c.x + reach) + 1);
    const int y0 = std::max(0, static_cast<int>(c.y - reach));
    const int y1 = std::min(_height, static_cast<int>(c.y + reach) + 1);
    const Vec srcCentre = src.Centre();
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // Undoes the placement: shift, turn back, unscale, then move to the source's centre.
            // The last half pixel makes whole numbers fall on source pixel centres. Unturned at
            // scale 2 with a source centre of 5, a point 3 right of c reads 1.5 + 5 - 0.5 = 6.
            const Vec local = (Vec{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f} - c)
                                      .Rotated(-angle) *
                                  (1 / scale) +
                              srcCentre - Vec{0.5f, 0.5f};
            const int ix = static_cast<int>(std::floor(local.x));
            const int iy = static_cast<int>(std::floor(local.y));
            // An index of -1 is still accepted, because its right or lower neighbour is column or
            // row 0 and contributes to the edge.
            if (ix < -1 || iy < -1 || ix >= src._width || iy >= src._height) {
                continue;
            }
            const float fx = local.x - static_cast<float>(ix);
            const float fy = local.y - static_cast<float>(iy);
            float sample[4] = {0, 0, 0, 0};
            const int xs[2] = {ix, ix + 1};
            const int ys[2] = {iy, iy + 1};
            const float wx[2] = {1 - fx, fx};
            const float wy[2] = {1 - fy, fy};
            for (int j = 0; j < 2; ++j) {
                for (int i = 0; i < 2; ++i) {
                    // Neighbours beyond the source count as transparent, which fades the border
                    // out over about a pixel.
                    if (xs[i] < 0 || ys[j] < 0 || xs[i] >= src._width || ys[j] >= src._height) {
                        continue;
                    }
                    const float* s = src.At(xs[i], ys[j]);
                    for (int k = 0; k < 4; ++k) {
                        // Weighted average of the four neighbours; at local.x = 2.25, column 2
                        // weighs 0.75 and column 3 weighs 0.25. Averaging premultiplied values
                        // keeps the colour of transparent pixels from bleeding in.
                        sample[k] += s[k] * wx[i] * wy[j];
                    }
                }
            }
            if (sample[3] > 0) {
                BlendPremultiplied(x, y, sample, opacity);
            }
        }
    }
}

// Multiplies this canvas by the mask's alpha, pixel for pixel from the top left; the mask's
// colours play no part. Whatever lies beyond the mask's size is erased.
void Canvas::KeepInside(const Canvas& mask) {
    const int w = std::min(_width, mask._width);
    const int h = std::min(_height, mask._height);
    for (int y = 0; y < _height; ++y) {
        for (int x = 0; x < _width; ++x) {
            const float m = (x < w && y < h) ? mask.At(x, y)[3] : 0.0f;
            float* p = &_px[(static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) +
                             static_cast<std::size_t>(x)) *
                            4];
            for (int k = 0; k < 4; ++k) {
                p[k] *= m;
            }
        }
    }
}

engine::Image Canvas::ToImage() const {
    engine::Image image(_width, _height);
    for (std::size_t i = 0; i < _px.size(); i += 4) {
        const float a = std::clamp(_px[i + 3], 0.0f, 1.0f);
        // Divides the alpha back out of the colour. Fully transparent pixels have no colour to
        // recover and become black with alpha 0. Red 0.25 at alpha 0.5 is stored as 128, 0.5 * 255
        // rounded.
        const float inv = a > 0 ? 1 / a : 0;
        for (int k = 0; k < 3; ++k) {
            image.rgba[i + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(std::lround(
                std::clamp(_px[i + static_cast<std::size_t>(k)] * inv, 0.0f, 1.0f) * 255));
        }
        image.rgba[i + 3] = static_cast<std::uint8_t>(std::lround(a * 255));
    }
    return image;
}

// Reverse of ToImage. The colour of fully transparent pixels is lost here, as it is multiplied by
// zero.
Canvas Canvas::FromImage(const engine::Image& image) {
    Canvas c(image.width, image.height);
    for (std::size_t i = 0; i < c._px.size(); i += 4) {
        const float a = static_cast<float>(image.rgba[i + 3]) / 255.0f;
        for (int k = 0; k < 3; ++k) {
            c._px[i + static_cast<std::size_t>(k)] =
                static_cast<float>(image.rgba[i + static_cast<std::size_t>(k)]) / 255.0f * a;
        }
        c._px[i + 3] = a;
    }
    return c;
}

// Tints a row by row coverage map, width values per row, with one colour. A map that is too short
// leaves the remaining pixels transparent, and surplus values are ignored.
Canvas Canvas::FromCoverage(int width, int height, std::span<const float> coverage, Color c) {
    Canvas out(width, height);
    const std::size_t n = std::min(coverage.size(), out._px.size() / 4);
    for (std::size_t i = 0; i < n; ++i) {
        const float a = c.a * std::clamp(coverage[i], 0.0f, 1.0f);
        out._px[i * 4] = c.r * a;
        out._px[i * 4 + 1] = c.g * a;
        out._px[i * 4 + 2] = c.b * a;
        out._px[i * 4 + 3] = a;
    }
    return out;
}

}  // namespace truco::art
