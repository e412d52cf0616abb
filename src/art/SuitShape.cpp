#include "art/SuitShape.h"

#include <cmath>
#include <numbers>

namespace truco::art {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The classic heart curve, scaled so that it is one unit high and centred on the origin;
// `flip` turns it upside down for the blade of the spade.
Path HeartOutline(Vec centre, float size, bool flip, float widen = 1.0f) {
    // The curve spans y from about -11.9 (the lobes) to 17 (the point) and x to +-16.
    constexpr float kTop = -11.9f;
    constexpr float kBottom = 17.0f;
    const float scale = size / (kBottom - kTop);
    const float mid = (kTop + kBottom) / 2;
    Path path;
    constexpr int kSteps = 72;
    for (int i = 0; i < kSteps; ++i) {
        const float t = 2 * kPi * static_cast<float>(i) / kSteps;
        const float s = std::sin(t);
        const float x = 16 * s * s * s * widen;
        const float y =
            -(13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t));
        const float yy = flip ? -(y - mid) : (y - mid);
        path.LineTo({centre.x + x * scale, centre.y + yy * scale});
    }
    return path;
}

// A flared foot under the spade and the club.
Path Stem(Vec top, float size) {
    const float w = size * 0.30f;
    const float h = size * 0.34f;
    Path path;
    path.MoveTo({top.x - size * 0.04f, top.y});
    path.QuadTo({top.x - size * 0.05f, top.y + h * 0.8f}, {top.x - w / 2, top.y + h});
    path.LineTo({top.x + w / 2, top.y + h});
    path.QuadTo({top.x + size * 0.05f, top.y + h * 0.8f}, {top.x + size * 0.04f, top.y});
    return path;
}

void DrawHeart(Canvas& canvas, Vec c, float size, const Paint& paint) {
    canvas.FillPath(HeartOutline(c, size, false), paint);
}

void DrawDiamond(Canvas& canvas, Vec c, float size, const Paint& paint) {
    const float h = size / 2;
    const float w = size * 0.38f;
    // Slightly hollow sides read as a playing-card diamond rather than a road sign.
    constexpr float kBow = 0.12f;
    Path path;
    path.MoveTo({c.x, c.y - h});
    path.QuadTo({c.x + w * (0.5f - kBow), c.y - h * (0.5f - kBow)}, {c.x + w, c.y});
    path.QuadTo({c.x + w * (0.5f - kBow), c.y + h * (0.5f - kBow)}, {c.x, c.y + h});
    path.QuadTo({c.x - w * (0.5f - kBow), c.y + h * (0.5f - kBow)}, {c.x - w, c.y});
    path.QuadTo({c.x - w * (0.5f - kBow), c.y - h * (0.5f - kBow)}, {c.x, c.y - h});
    canvas.FillPath(path, paint);
}

void DrawSpade(Canvas& canvas, Vec c, float size, const Paint& paint) {
    const float blade = size * 0.80f;
    const Vec bladeCentre{c.x, c.y - size / 2 + blade / 2};
    canvas.FillPath(HeartOutline(bladeCentre, blade, true, 0.95f), paint);
    canvas.FillPath(Stem({c.x, c.y + size / 2 - size * 0.34f}, size), paint);
}

void DrawClub(Canvas& canvas, Vec c, float size, const Paint& paint) {
    const float r = size * 0.215f;
    const float top = c.y - size / 2;
    canvas.FillCircle({c.x, top + r}, r, paint);
    canvas.FillCircle({c.x - r * 1.12f, top + r * 2.45f}, r, paint);
    canvas.FillCircle({c.x + r * 1.12f, top + r * 2.45f}, r, paint);
    // Fill the gap where the three leaves meet.
    canvas.FillCircle({c.x, top + r * 2.1f}, r * 0.62f, paint);
    canvas.FillPath(Stem({c.x, c.y + size / 2 - size * 0.34f}, size), paint);
}

}  // namespace

void SuitShape::Draw(Canvas& canvas, Suit suit, Vec centre, float size, const Paint& paint) {
    switch (suit) {
        case Suit::Hearts:
            DrawHeart(canvas, centre, size, paint);
            break;
        case Suit::Diamonds:
            DrawDiamond(canvas, centre, size, paint);
            break;
        case Suit::Spades:
            DrawSpade(canvas, centre, size, paint);
            break;
        case Suit::Clubs:
            DrawClub(canvas, centre, size, paint);
            break;
        case Suit::NotDefine:
            break;
    }
}

Canvas SuitShape::Stamp(Suit suit, float size, Color color) {
    const int side = static_cast<int>(std::ceil(size)) + 4;
    Canvas stamp(side, side);
    Draw(stamp, suit, stamp.Centre(), size, color);
    return stamp;
}

}  // namespace truco::art
